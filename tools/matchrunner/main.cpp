// matchrunner: a headless match between two computer players on the
// standard table, 8-ball by default or 9-ball, printing every turn's shot
// and verdict and the winner; with --svg it also draws every shot.
//
//   matchrunner [--game 8|9] [--seed N] [--max-turns N] [--svg DIR] [--quiet]
//   matchrunner --golden FILE
//
// --svg DIR writes DIR/turn-NNN.svg for every shot (the folder is made when
// missing). --golden plays the matches of the determinism check and writes
// their fingerprints instead. The turns go to the standard output; the
// engine log (the shot search's debug lines among it) to the error output.
// The exit status is 0 for a match that reached game over.

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "MatchGolden.h"
#include "MatchTable.h"
#include "ShotTable.h"
#include "SvgPicture.h"

namespace {

using namespace MatchRunner;

const char* kUsage =
    "usage: matchrunner [--game 8|9] [--seed N] [--max-turns N] [--svg DIR] [--quiet]\n"
    "       matchrunner --golden FILE\n";

int Fail(const std::string& message) {
  std::fprintf(stderr, "matchrunner: %s\n%s", message.c_str(), kUsage);
  return 2;
}

bool ParseInt(std::string_view text, long min, long max, long& value) {
  const std::string s(text);
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtol(s.c_str(), &end, 10);
  return errno == 0 && end == s.c_str() + s.size() && value >= min && value <= max;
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

}  // namespace

int main(int argc, char** argv) {
  MatchOptions options;
  std::string svgDir;
  std::string goldenFile;
  bool quiet = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    auto value = [&](std::string_view& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string_view v;
    long number = 0;
    if (arg == "--help" || arg == "-h") {
      std::printf("%s", kUsage);
      return 0;
    } else if (arg == "--quiet") {
      quiet = true;
    } else if (arg == "--game") {
      if (!value(v) || (v != "8" && v != "9")) return Fail("--game needs 8 or 9");
      options.game = v == "9" ? GameKind::NineBall : GameKind::EightBall;
    } else if (arg == "--seed") {
      if (!value(v) || !ParseInt(v, INT32_MIN, INT32_MAX, number)) return Fail("--seed needs a 32-bit integer");
      options.seed = static_cast<int32_t>(number);
    } else if (arg == "--max-turns") {
      if (!value(v) || !ParseInt(v, 1, 100000, number)) return Fail("--max-turns needs a count from 1 to 100000");
      options.maxTurns = static_cast<int>(number);
    } else if (arg == "--svg" || arg == "--golden") {
      if (!value(v)) return Fail(std::string(arg) + " needs a path");
      (arg == "--svg" ? svgDir : goldenFile) = std::string(v);
    } else {
      return Fail("unknown argument " + std::string(arg));
    }
  }

  Orvane::PoolPhysics::TableLayout layout;
  std::string error;
  if (!ShotRunner::ShotTable::LoadStandard(layout, error)) return Fail(error);
  if (!goldenFile.empty()) return WriteGoldenFile(layout, goldenFile);

  if (!svgDir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(svgDir, ec);
    if (ec) return Fail("cannot make " + svgDir + ": " + ec.message());
    options.recordPaths = true;
  }

  std::printf("%s, seed %d, two computer players\n", GameName(options.game), options.seed);
  int pictureErrors = 0;
  options.onTurn = [&](const Turn& turn) {
    const int number = turn.gameTurn;
    if (!quiet) {
      std::printf("turn %3d  player %d  shot: %s\n", number, turn.player, turn.shot.c_str());
      std::printf("          strike: cue (%s, %s) impulse (%s, %s, %s)\n", turn.cueBall.x.ToString().c_str(),
                  turn.cueBall.z.ToString().c_str(), turn.impulse.LinearImpulse.x.ToString().c_str(),
                  turn.impulse.LinearImpulse.y.ToString().c_str(), turn.impulse.LinearImpulse.z.ToString().c_str());
      std::printf("          verdict: %s\n", turn.verdict.c_str());
      std::printf("          %d frames, table hash %016" PRIx64 "\n", turn.frames, turn.tableHash);
    }
    if (!svgDir.empty()) {
      char name[32];
      std::snprintf(name, sizeof name, "turn-%03d.svg", number);
      const std::filesystem::path file = std::filesystem::path(svgDir) / name;
      const std::string title = std::string(GameName(options.game)) + " seed " + std::to_string(options.seed) +
                                ", turn " + std::to_string(number) + ", player " + std::to_string(turn.player) + ": " +
                                turn.shot;
      std::string svgError;
      if (!ShotRunner::WriteSvg(file, layout, turn.paths, title, svgError)) {
        std::fprintf(stderr, "matchrunner: %s\n", svgError.c_str());
        ++pictureErrors;
      }
    }
  };
  const MatchResult result = PlayMatch(layout, options);
  if (result.gameOver) {
    std::printf("game over after %zu turns: player %d wins\n", result.turns.size(), result.winner);
  } else {
    std::printf("no game over after %zu turns (limit reached)\n", result.turns.size());
  }
  std::printf("fingerprint %016" PRIx64 "\n", result.Fingerprint());
  if (!svgDir.empty()) std::printf("pictures: %s\n", svgDir.c_str());
  return pictureErrors == 0 && result.gameOver ? 0 : 1;
}
