#include "rules/SceneTableSimulator.h"

#include "simulator/PhysicsSimulator.h"

namespace Orvane::Rules {

using PoolPhysics::PhysicsSimulator;

bool SceneTableSimulator::Exists() const { return !PhysicsSimulator::IsNull(); }

bool SceneTableSimulator::IsAllBallsSleeping() const {
  if (PhysicsSimulator::IsNull()) return true;
  for (const PoolPhysics::Ball* ball : PhysicsSimulator::Instance()->GetBalls()) {
    if (ball->IsAwake()) return false;
  }
  return true;
}

}  // namespace Orvane::Rules
