/*
 * Turns the game program's arguments into one checked set of options, and holds the help text.
 * Parse works in two passes: a callback stores each option as the reader comes to it, then checks
 * that span several options run once all of them are known. Refusing within the callback goes
 * through the reader, while the later checks write the error text themselves. Both end in a false
 * return, and fields set before the refusal keep their new values.
 */
#include "GameCommandLine.h"

#include "PeerMode.h"

namespace GameProgram {

namespace {

using Orvane::PoolControl::RulesType;
using ShotRunner::OptionReader;

// The usage text spells this bound out by hand, so a change here needs the same change there.
constexpr int64_t kFrameLimit = 100000000;

}  // namespace

std::string GameCommandLine::Usage() {
  return "usage: game [--rules 8|9] [--frames N] [--screenshot FILE.png]\n"
         "                              a Local match for two players at this device, by mouse,\n"
         "                              in a window (with no display: the scripted match)\n"
         "       game --scripted [--screenshot FILE.png]\n"
         "                              a Local 8-ball match played by scripted pointer input on\n"
         "                              SDL's offscreen driver to game over\n"
         "       game --ai-match [--seed N] [--rules 8|9]\n"
         "                              a match of two computer players through the match driver,\n"
         "                              headless: every turn's shot, verdict and table hash, the\n"
         "                              winner and the match's fingerprint\n"
         "       game --peer LINK_FD,STEP_FD\n"
         "                              one device of an online match against the test relay on\n"
         "                              the inherited socket LINK_FD, headless, one frame a \"step\"\n"
         "                              read from the socket STEP_FD\n"
         "options, with their defaults:\n"
         "  --rules 8|9         the rules when the match set-up names none (default 8)\n"
         "  --seed N            the computer match's rack seed, a 32-bit integer (default 0)\n"
         "  --frames N          end the window's run after N frames on the fixed clock, an integer\n"
         "                      in [1, 100000000] (default: at the window's close)\n"
         "  --screenshot FILE   write the last frame as a PNG (default: none; for the scripted match\n"
         "                      game-over.png)\n"
         "  --table FILE        the table file (default: the standard table)\n"
         "  --layout FILE       the layout file of the game screen (default: the stored one)\n"
         "  --help, -h          this text\n"
         "Every mode runs the table at 60 fixed steps a second. The exit status is 0 for a run that\n"
         "ended as asked (the scripted and the computer match at game over), 1 for a run that could\n"
         "not (no window, a file that does not read, no game over), 2 for a bad command line.\n";
}

// Returns false with the reason in error. A true return means either a consistent set of options
// or a request for help, so the caller has to look at help first.
bool GameCommandLine::Parse(OptionReader& reader, std::string& error) {
  std::string text;
  int64_t number = 0;
  bool modeGiven = false;
  // Naming the same mode twice passes, but a second, different mode is refused whichever comes
  // first. With --scripted --peer 3,4 the mode is already Scripted when Peer is chosen, so the
  // peer's message is given.
  const auto chooseMode = [&](GameMode chosen) {
    if (modeGiven && mode != chosen && (mode == GameMode::Peer || chosen == GameMode::Peer)) {
      return reader.Refuse("the peer takes no other mode");
    }
    if (modeGiven && mode != chosen) return reader.Refuse("only one of --scripted and --ai-match");
    mode = chosen;
    modeGiven = true;
    return true;
  };
  const auto read = [&](const std::string& arg) {
    if (arg == "--scripted") {
      return chooseMode(GameMode::Scripted);
    } else if (arg == "--ai-match") {
      return chooseMode(GameMode::AiMatch);
    } else if (arg == "--peer") {
      // The descriptors are checked before the mode is chosen, so a malformed pair is reported as
      // such even when the mode would clash too.
      if (!reader.Text(peer)) return false;
      if (!PeerMode::ParseLinks(peer)) {
        return reader.Refuse(OptionReader::Quote(peer) + " is not two descriptors LINK_FD,STEP_FD");
      }
      return chooseMode(GameMode::Peer);
    } else if (arg == "--rules") {
      if (!reader.Text(text)) return false;
      // The whole text is compared, so "08" is refused as well as "10".
      if (text != "8" && text != "9") return reader.Refuse(OptionReader::Quote(text) + " is not 8 or 9");
      rules = text == "9" ? RulesType::NineBall : RulesType::EightBall;
      rulesGiven = true;
    } else if (arg == "--seed") {
      // The reader's bounds are those of int32_t, which keeps the cast below from changing the
      // value.
      if (!reader.Integer(INT32_MIN, INT32_MAX, number)) return false;
      seed = static_cast<int32_t>(number);
      seedGiven = true;
    } else if (arg == "--frames") {
      // The lower bound of 1 leaves 0 free to mean that no frame count was given, which the check
      // after reading relies on.
      if (!reader.Integer(1, kFrameLimit, number)) return false;
      frames = number;
    } else if (arg == "--screenshot") {
      if (!reader.Text(screenshot)) return false;
    } else if (arg == "--table") {
      if (!reader.Text(table)) return false;
    } else if (arg == "--layout") {
      if (!reader.Text(layout)) return false;
    } else {
      return reader.Unknown();
    }
    return true;
  };
  if (!reader.ReadAll(help, read, error)) return false;
  // Help skips the checks below, so --help --seed 5 succeeds without --ai-match.
  if (help) return true;
  // What one mode reads and another would ignore.
  const auto refuse = [&](const std::string& message) {
    error = message;
    return false;
  };
  // Testing here and not while reading makes the order of options irrelevant: --seed 5 --ai-match
  // is as good as the reverse.
  if (seedGiven && mode != GameMode::AiMatch) return refuse("--seed: only with --ai-match");
  if (rulesGiven && mode == GameMode::Scripted) return refuse("--rules: the scripted match is 8-ball");
  if (frames != 0 && mode != GameMode::Window) return refuse("--frames: only for the window's match");
  if (!screenshot.empty() && mode == GameMode::AiMatch) return refuse("--screenshot: the computer match draws nothing");
  if (!screenshot.empty() && mode == GameMode::Peer) return refuse("--screenshot: the peer draws nothing");
  if (!layout.empty() && mode == GameMode::AiMatch) return refuse("--layout: the computer match has no screen");
  // Filled in last, and for the scripted match alone, so the screenshot checks above see only a
  // name the user gave.
  if (mode == GameMode::Scripted && screenshot.empty()) screenshot = "game-over.png";
  return true;
}

}  // namespace GameProgram
