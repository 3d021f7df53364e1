// matchrunner: a headless match between two computer players on the
// standard table, 8-ball by default or 9-ball, printing every turn for a
// person (the player, the planned shot, the strike, the balls potted and the
// verdict in words) and a summary (the winner and how the game was won, every
// player's turns, pots and fouls); with --svg it also draws every shot and
// lists the pictures in DIR/index.html.
//
//   matchrunner [--game 8|9] [--seed N] [--max-turns N] [--svg DIR]
//               [--quiet | --verbose] [--log-level LEVEL]
//   matchrunner --golden FILE
//
// --help lists every option with its range and default (MatchCommandLine).
// --verbose adds every turn's raw data and table hash and the fingerprint;
// --quiet prints the summary only. --golden plays the matches of the
// determinism check and writes their fingerprints instead.
//
// The engine log (the shot search's debug lines among it) stays off the
// error output unless --log-level asks for it; it goes to DIR/engine.log
// with --svg, and always to the engine's own log file in the data folder.
// The exit status is 0 for a match that reached game over, 1 for one that
// reached the turn limit or could not write a picture or the page, 2 for a
// bad command line or an output path that cannot be written (checked
// before the match).

#include <cinttypes>
#include <cstdio>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "IndexPage.h"
#include "MatchCommandLine.h"
#include "MatchGolden.h"
#include "MatchReport.h"
#include "MatchTable.h"
#include "OptionReader.h"
#include "OutputPath.h"
#include "ShotTable.h"
#include "SvgPicture.h"
#include "engine/Application.h"
#include "engine/Log.h"

namespace {

using namespace MatchRunner;

// A bad command line or output path: one line, exit status 2.
int Fail(const std::string& message) {
  std::fprintf(stderr, "matchrunner: %s (see --help)\n", message.c_str());
  return 2;
}

int WriteGoldenFile(const Orvane::PoolPhysics::TableLayout& layout, const std::string& file) {
  std::vector<GoldenMatch> matches = GoldenMatchSet();
  for (GoldenMatch& m : matches) {
    MatchOptions options;
    options.game = m.game;
    options.seed = m.seed;
    const MatchResult result = PlayMatch(layout, options);
    m.turns = static_cast<int>(result.turns.size());
    m.winner = result.winner;
    m.fingerprint = result.Fingerprint();
    std::printf("%s seed %d: %d turns, %s %d, fingerprint %016" PRIx64 "\n", GameName(m.game), m.seed, m.turns,
                result.gameOver ? "winner" : "NO GAME OVER, winner", m.winner, m.fingerprint);
  }
  std::string error;
  if (!WriteMatchGolden(file, matches, error)) {
    std::fprintf(stderr, "matchrunner: %s\n", error.c_str());
    return 1;
  }
  std::printf("wrote %s\n", file.c_str());
  return 0;
}

// A copy of every engine log entry in a file of the output folder.
class LogFile {
 public:
  ~LogFile() {
    if (listener != 0) Engine::Log::RemoveListener(listener);
    if (file != nullptr) std::fclose(file);
  }
  bool Open(const std::filesystem::path& path, std::string& error) {
    file = std::fopen(path.c_str(), "w");
    if (file == nullptr) {
      error = "cannot write " + path.string();
      return false;
    }
    listener = Engine::Log::AddListener([this](Engine::LogLevel level, std::string_view category,
                                               std::string_view message) {
      const std::lock_guard<std::mutex> lock(mutex);
      std::fprintf(file, "[%s] [%.*s] %.*s\n", MatchCommandLine::LevelName(level), static_cast<int>(category.size()),
                   category.data(), static_cast<int>(message.size()), message.data());
    });
    return true;
  }

 private:
  std::FILE* file = nullptr;
  int listener = 0;
  std::mutex mutex;
};

}  // namespace

int main(int argc, char** argv) {
  MatchCommandLine args;
  ShotRunner::OptionReader reader(argc, argv);
  std::string error;
  if (!args.Parse(reader, error)) return Fail(error);
  if (args.help) {
    std::printf("%s", MatchCommandLine::Usage().c_str());
    return 0;
  }
  Engine::Log::SetConsoleLevel(args.logLevel);
  if (!args.goldenFile.empty() && !ShotRunner::CheckOutputFile(args.goldenFile, error)) return Fail(error);
  const std::filesystem::path svgDir = args.svgDir;
  LogFile logFile;
  if (!svgDir.empty()) {
    if (!ShotRunner::PrepareOutputFolder(svgDir, error)) return Fail(error);
    if (!logFile.Open(svgDir / "engine.log", error)) return Fail(error);
  }

  Orvane::PoolPhysics::TableLayout layout;
  if (!ShotRunner::ShotTable::LoadStandard(layout, error)) return Fail(error);
  if (!args.goldenFile.empty()) return WriteGoldenFile(layout, args.goldenFile);

  MatchOptions options;
  options.game = args.game;
  options.seed = args.seed;
  options.maxTurns = args.maxTurns;
  options.recordPaths = !svgDir.empty();
  const std::string title =
      std::string(GameName(options.game)) + ", seed " + std::to_string(options.seed) + ", two computer players";
  std::printf("%s\n", title.c_str());

  int pictureErrors = 0;
  std::vector<IndexEntry> pictures;
  options.onTurn = [&](const Turn& turn) {
    if (!args.quiet) {
      for (const std::string& line : TurnLines(turn, layout, args.verbose)) std::printf("%s\n", line.c_str());
    }
    if (svgDir.empty()) return;
    char name[32];
    std::snprintf(name, sizeof name, "turn-%03d.svg", turn.gameTurn);
    const std::string caption = TurnCaption(turn, layout);
    std::string svgError;
    // The picture's own title is short (the page has the whole caption).
    const std::string pictureTitle = std::string(GameName(options.game)) + " seed " + std::to_string(options.seed) +
                                     ", turn " + std::to_string(turn.gameTurn) + ", player " +
                                     std::to_string(turn.player) + ": " + PlannedShotWords(turn, layout);
    if (ShotRunner::WriteSvg(svgDir / name, layout, turn.paths, pictureTitle, svgError)) {
      pictures.push_back({name, caption});
    } else {
      std::fprintf(stderr, "matchrunner: %s\n", svgError.c_str());
      ++pictureErrors;
    }
  };
  const MatchResult result = PlayMatch(layout, options);

  const std::vector<std::string> summary = SummaryLines(result, args.verbose);
  for (const std::string& line : summary) std::printf("%s\n", line.c_str());
  if (!svgDir.empty()) {
    if (WriteIndexPage(svgDir / "index.html", title, summary, pictures, error)) {
      std::printf("pictures: %s\n", (svgDir / "index.html").c_str());
    } else {
      std::fprintf(stderr, "matchrunner: %s\n", error.c_str());
      ++pictureErrors;
    }
  }
  Engine::Log::Flush();
  const std::filesystem::path logPath =
      svgDir.empty() ? Engine::Application::DataPath() / "engine.log" : svgDir / "engine.log";
  std::printf("engine log: %s\n", logPath.c_str());
  return pictureErrors == 0 && result.gameOver ? 0 : 1;
}
