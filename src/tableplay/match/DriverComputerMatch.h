#pragma once
// DriverComputerMatch: a whole match between two computer players, played
// by the match driver on a headless table of its own, on a fixed frame
// clock.
//
// The set-up is our own: a Local match (nothing is sent, no message is
// awaited) whose two slots are both computer players ("1P" breaks), the
// rack from the given seed, the chosen rules. The driver plays it as it
// plays any match: it orders every turn through the rules controller, hooks
// the computer player on turn to the control facade's strike replay, and the
// needle fires the strike as it fires a received one.
//
// Every frame is one fixed step of 1/60 s; nothing waits on the wall clock,
// so the same seed gives the same match on every machine. The record of a
// turn, and the fingerprint of the match, are those of the match runner's
// computer matches (MatchFingerprint): the player who struck, the shot the
// search chose, the strike as raised, the verdict and the table hash at the
// turn's end. A match the seed plays to its end in the match runner gives
// the same turns, winner and fingerprint here.
//
// Run makes and ends its own runtime: it must be called while no other
// runtime exists (one runtime at a time).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Fix64PhysImpulse.h"
#include "poolphysics/TableLayout.h"
#include "tableplay/match/RulesType.h"

namespace Orvane::PoolControl {

struct ComputerMatchTurn {
  int gameTurn = 0;
  // The slot of the player who struck.
  int player = -1;
  // The shot the search chose ("ball 3 -> pocket 5, Direct, score 87").
  std::string shot;
  FixedMath::Fix64Vec3 cueBall;
  PoolPhysics::Fix64PhysImpulse impulse;
  // The verdict's text on one line.
  std::string verdict;
  uint64_t tableHash = 0;
};

struct ComputerMatchResult {
  std::vector<ComputerMatchTurn> turns;
  bool gameOver = false;
  // The winning slot (-1: the match did not end within its limits).
  int winner = -1;
  int frames = 0;
  uint64_t fingerprint = 0;
};

class DriverComputerMatch {
 public:
  using TurnCallback = std::function<void(const ComputerMatchTurn&)>;

  static constexpr int MAX_TURNS = 300;

  explicit DriverComputerMatch(PoolPhysics::TableLayout table) : table_(std::move(table)) {}

  // Plays the match of the seed to its game over (or to MAX_TURNS turns);
  // onTurn is called at every turn's end with its record.
  ComputerMatchResult Run(int32_t seed, RulesType rulesType, const TurnCallback& onTurn = {}) const;

 private:
  PoolPhysics::TableLayout table_;
};

}  // namespace Orvane::PoolControl
