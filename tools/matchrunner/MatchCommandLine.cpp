/*
 * Turns the command line into the fields of MatchCommandLine and builds the usage text. Parse
 * gives the reader a callback that handles one option at a time, then checks the options against
 * each other once the whole line is read. The turn limit and the level names are shared by the
 * parser and the usage text, so the help shows what is accepted.
 */
#include "MatchCommandLine.h"

namespace MatchRunner {

namespace {

using Engine::LogLevel;
using ShotRunner::OptionReader;

// Must fit in an int, since Parse narrows the checked value to one.
constexpr int64_t kTurnLimit = 100000;

// A level missing here can be neither chosen nor listed in the usage. The refusal message in Parse
// spells the names out by hand, so change both together.
constexpr LogLevel kLevels[] = {LogLevel::Trace, LogLevel::Debug,    LogLevel::Information, LogLevel::Warning,
                                LogLevel::Error, LogLevel::Critical, LogLevel::None};

}  // namespace

// Parse compares the typed word with these names, so renaming one changes what the option accepts.
// The last return serves values outside the enumeration.
const char* MatchCommandLine::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Trace: return "trace";
    case LogLevel::Debug: return "debug";
    case LogLevel::Information: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
    case LogLevel::Critical: return "critical";
    case LogLevel::None: return "off";
  }
  return "off";
}

std::string MatchCommandLine::Usage() {
  // A default-constructed object supplies the defaults shown, so the text follows the initialisers
  // in the header. The game is printed as its enum value, which therefore has to be the digit the
  // user types.
  const MatchCommandLine defaults;
  std::string levels;
  for (const LogLevel level : kLevels) levels += std::string(levels.empty() ? "" : ", ") + LevelName(level);
  return "usage: matchrunner [options]      a headless match of two computer players on the standard table\n"
         "       matchrunner --golden FILE\n"
         "options, with their defaults:\n"
         "  --game 8|9         the game (default " +
         std::to_string(static_cast<int>(defaults.game)) +
         ")\n"
         "  --seed N           the rack's seed, a 32-bit integer (default " +
         std::to_string(defaults.seed) +
         ")\n"
         "  --max-turns N      give up after N turns, an integer in [1, " +
         std::to_string(kTurnLimit) + "] (default " + std::to_string(defaults.maxTurns) +
         ")\n"
         "  --svg DIR          draw every turn into DIR/turn-NNN.svg, list them in DIR/index.html\n"
         "                     and keep the engine log in DIR/engine.log (default: no pictures)\n"
         "  --quiet            print only the summary (default: off)\n"
         "  --verbose          also print every turn's raw strike, verdict record and table hash,\n"
         "                     and the match's fingerprint (default: off)\n"
         "  --log-level LEVEL  also show the engine log's entries at LEVEL and above on the error\n"
         "                     output; LEVEL is one of " +
         levels + " (default " + LevelName(defaults.logLevel) +
         ")\n"
         "  --golden FILE      play the matches of the determinism check and write their\n"
         "                     fingerprints to FILE\n"
         "  --help, -h         this text\n"
         "The engine log also goes to engine.log in the data folder ($XDG_DATA_HOME/OrvanePool,\n"
         "or ~/.local/share/OrvanePool). The exit status is 0 for a match that reached game over,\n"
         "1 for one that reached the turn limit or lost a picture, 2 for a bad command line.\n";
}

// Fields are filled while the line is being read, so after a false return the object may hold some
// of the options and should not be used.
bool MatchCommandLine::Parse(OptionReader& reader, std::string& error) {
  std::string text;
  int64_t number = 0;
  // Called for one option word; it fetches the option's value itself. Returning false stops at
  // that option, with the message left to the reader.
  const auto read = [&](const std::string& arg) {
    if (arg == "--quiet") {
      quiet = true;
    } else if (arg == "--verbose") {
      verbose = true;
    } else if (arg == "--game") {
      if (!reader.Text(text)) return false;
      // The text is compared, not a parsed number, so 08 is refused too. Past this line only 8 and
      // 9 remain.
      if (text != "8" && text != "9") return reader.Refuse(OptionReader::Quote(text) + " is not 8 or 9");
      game = text == "9" ? GameKind::NineBall : GameKind::EightBall;
    } else if (arg == "--seed") {
      if (!reader.Integer(INT32_MIN, INT32_MAX, number)) return false;
      seed = static_cast<int32_t>(number);
    } else if (arg == "--max-turns") {
      if (!reader.Integer(1, kTurnLimit, number)) return false;
      maxTurns = static_cast<int>(number);
    } else if (arg == "--svg" || arg == "--golden") {
      // Both names are strings of this object, so the conditional yields a reference and the
      // reader writes straight into the chosen field.
      return reader.Text(arg == "--svg" ? svgDir : goldenFile);
    } else if (arg == "--log-level") {
      if (!reader.Text(text)) return false;
      bool known = false;
      for (const LogLevel level : kLevels) {
        if (text == LevelName(level)) {
          logLevel = level;
          known = true;
        }
      }
      if (!known) {
        return reader.Refuse(OptionReader::Quote(text) +
                             " is not a log level (trace, debug, info, warning, error, critical, off)");
      }
    } else {
      return reader.Unknown();
    }
    return true;
  };
  if (!reader.ReadAll(help, read, error)) return false;
  // Checked after the whole line, so the order of the two options does not matter.
  if (quiet && verbose) {
    error = "--quiet and --verbose exclude each other";
    return false;
  }
  return true;
}

}  // namespace MatchRunner
