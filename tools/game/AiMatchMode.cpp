// The computer match: two computer players through the match driver, on a
// headless table of its own and a fixed frame clock (DriverComputerMatch).
// Printed: every turn's player, the shot the search chose, the verdict and
// the table hash at its end; then how the match ended and its fingerprint,
// the match runner's, so that a seed's match compares with the runner's.
// Exit status 0 at game over, 1 when the match reached its turn limit.

#include <cinttypes>
#include <cstdio>
#include <string>

#include "GameModes.h"
#include "tableplay/match/DriverComputerMatch.h"

namespace GameProgram {

int RunAiMatch(const GameCommandLine& line) {
  Orvane::PoolPhysics::TableLayout table;
  std::string error;
  if (!Orvane::PoolPhysics::TableLayout::TryLoad(line.table, table, error)) {
    std::fprintf(stderr, "game: %s\n", error.c_str());
    return 1;
  }
  const bool nine = line.rules == Orvane::PoolControl::RulesType::NineBall;
  std::printf("computer match: %s, seed %d\n", nine ? "9-ball" : "8-ball", static_cast<int>(line.seed));
  const Orvane::PoolControl::DriverComputerMatch match(table);
  const Orvane::PoolControl::ComputerMatchResult result =
      match.Run(line.seed, line.rules, [](const Orvane::PoolControl::ComputerMatchTurn& turn) {
        std::printf("turn %3d  player %d  shot: %s\n", turn.gameTurn, turn.player, turn.shot.c_str());
        std::printf("          verdict: %s\n", turn.verdict.empty() ? "(no flags)" : turn.verdict.c_str());
        std::printf("          table hash %016" PRIx64 "\n", turn.tableHash);
      });
  const std::size_t turns = result.turns.size();
  if (result.gameOver) {
    std::printf("game over after %zu turns: player %d wins\n", turns, result.winner);
  } else {
    std::printf("no game over: the limit was reached after %zu turns\n", turns);
  }
  std::printf("fingerprint %016" PRIx64 "\n", result.fingerprint);
  return result.gameOver ? 0 : 1;
}

}  // namespace GameProgram
