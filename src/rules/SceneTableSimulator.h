#pragma once
// SceneTableSimulator: the rules' view of the scene's PhysicsSimulator.
//
// Exists is whether the scene has a simulator (it never makes one);
// IsAllBallsSleeping asks the simulator's registered balls (true for none,
// and true without a simulator). The simulator has no pause flag and no
// ghost balls yet: until it has, the pause flag is kept here (it does not
// stop the table) and no ball is a ghost.

#include "rules/IRulesTableSimulator.h"

namespace Orvane::Rules {

class SceneTableSimulator final : public IRulesTableSimulator {
 public:
  bool Exists() const override;
  bool Paused() const override { return paused_; }
  void SetPaused(bool paused) override { paused_ = paused; }
  bool IsAllBallsSleeping() const override;
  bool IsGhostBall(const PoolPhysics::Ball& ball) const override { return false; }

 private:
  bool paused_ = false;
};

}  // namespace Orvane::Rules
