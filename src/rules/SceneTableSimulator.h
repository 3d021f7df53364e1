#pragma once
// SceneTableSimulator: the rules' view of the scene's PhysicsSimulator.
//
// Exists is whether the scene has a simulator (it never makes one). The pause
// flag, the rest test, the break-spread arming and the main engine are the
// simulator's own; without a simulator the flag reads false and writes do
// nothing, the rest test is true, and there is no engine. The ghost balls of
// the prediction mirrors are scene balls too (under the mirrors' objects); a
// ghost is told by its type.

#include "rules/IRulesTableSimulator.h"
#include "simulator/GhostBall.h"

namespace Orvane::Rules {

class SceneTableSimulator final : public IRulesTableSimulator {
 public:
  bool Exists() const override;
  bool Paused() const override;
  void SetPaused(bool paused) override;
  bool IsAllBallsSleeping() const override;
  bool IsGhostBall(const PoolPhysics::Ball& ball) const override {
    return dynamic_cast<const PoolPhysics::GhostBall*>(&ball) != nullptr;
  }
  void SetFirstCollision(bool armed) override;
  PoolPhysics::PoolEngine* MainEngine() override;
  std::vector<int32_t> BallIds() const override;
};

}  // namespace Orvane::Rules
