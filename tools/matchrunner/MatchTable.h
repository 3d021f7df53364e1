#pragma once
// MatchTable: a headless match between two computer players on the standard
// table, 8-ball or 9-ball, for the match runner, the determinism tests and
// the benchmarks.
//
// It plays on a ShotTable (its runtime steps exactly one fixed step of the
// main table per frame) with the game's rules component and the rules
// controller, both players set up as computer players. A small harness
// stands in for the match driver: it routes each computer player's strike
// event to that player's strike order, and it allows every turn at once.
// The match runs until game over, or until the turn or frame limit.
//
// Each turn's record holds the shot (the search's chosen candidate and the
// strike as raised), the verdict's text, the number of frames from the
// strike to the verdict and the table hash at the turn's end (every ball's
// raw position, velocities and state, see ShotTable). The fingerprint of a
// match folds all of that into one 64-bit value: the same seed gives the
// same fingerprint on every machine.
//
// One MatchTable at a time (its ShotTable owns the process's runtime).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ShotTable.h"
#include "SvgPicture.h"
#include "VerdictWords.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Fix64PhysImpulse.h"
#include "poolphysics/TableLayout.h"

namespace MatchRunner {

enum class GameKind { EightBall = 8, NineBall = 9 };

struct Turn {
  // The game turn and the slot of the player who struck.
  int gameTurn = 0;
  int player = -1;
  // The chosen candidate as the search gives it: "ball 3 -> pocket 5,
  // Undefine, Success, Direct, score 87", or the strike at the nearest
  // legal ball when nothing passes.
  std::string shot;
  // The planned shot: the object ball and the pocket (collision index) of
  // the chosen candidate; targetPocket -1 when no pot was found and the
  // strike aims at the nearest legal ball, targetBall (-1 when unknown).
  int targetBall = -1;
  int targetPocket = -1;
  FixedMath::Fix64Vec3 cueBall;
  Orvane::PoolPhysics::Fix64PhysImpulse impulse;
  // The verdict's text (its lines joined by " | ").
  std::string verdict;
  // The verdict for a person.
  VerdictWords words;
  // The balls that dropped during the shot, in the order they dropped.
  std::vector<int> potted;
  int frames = 0;
  uint64_t tableHash = 0;
  // Every ball's path during the shot (when recorded), ascending id.
  std::vector<ShotRunner::BallPath> paths;
};

struct MatchResult {
  std::vector<Turn> turns;
  bool gameOver = false;
  int winner = -1;
  int frames = 0;
  // The MatchFingerprint of the turns and the winner.
  uint64_t Fingerprint() const;
};

struct MatchOptions {
  GameKind game = GameKind::EightBall;
  int32_t seed = 0;
  int maxTurns = 300;
  // Record every ball's path of every shot (for pictures).
  bool recordPaths = false;
  // Called at every turn's end with its record.
  std::function<void(const Turn&)> onTurn;
};

// Plays one match on the layout's table.
MatchResult PlayMatch(const Orvane::PoolPhysics::TableLayout& layout, const MatchOptions& options);

const char* GameName(GameKind game);

}  // namespace MatchRunner
