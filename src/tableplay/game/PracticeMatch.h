#pragma once
// PracticeMatch: the practice table's match on the game scene: 8-ball for
// two default players from a given seed, TURN_SECONDS per turn, every turn
// played on this device.
//
// Start chooses the 8-ball rules through the scene's rules facade (their
// object becomes active, so they register as the scene's rules), sets the
// time limit, and starts the game through the rules' controller. Each turn begins with control given
// through the control facade: the first one is the break with the ball in
// hand (TurnBegin(true, true, true)); every later one has the ball in hand
// when the last verdict gave it (its HandleCueBall). A verdict that calls
// for the rack to be broken again (Rebreak: a break that failed) gives the
// next player a break with the ball in hand, as the first turn.

#include <cstdint>

#include "engine/Handle.h"
#include "rules/PoolRules8Ball.h"
#include "rules/PoolRulesCtrl.h"
#include "tableplay/game/GameScene.h"

namespace Orvane::PoolControl {

class PracticeMatch {
 public:
  static constexpr float TURN_SECONDS = 99.0f;

  PracticeMatch() = default;
  PracticeMatch(const PracticeMatch&) = delete;
  PracticeMatch& operator=(const PracticeMatch&) = delete;
  ~PracticeMatch();

  // False when the scene has no 8-ball rules.
  bool Start(const GameScene::Objects& scene, int32_t seed);

  int TurnsBegun() const { return turnsBegun_; }
  bool LastHandleCueBall() const { return lastHandleCueBall_; }
  bool LastRebreak() const { return lastRebreak_; }

 private:
  Engine::Handle<Rules::PoolRules8Ball> rules_;
  Rules::PoolRulesCtrl* ctrl_ = nullptr;
  int turnsBegun_ = 0;
  bool verdictSeen_ = false;
  bool lastHandleCueBall_ = false;
  bool lastRebreak_ = false;
};

}  // namespace Orvane::PoolControl
