/*
 * Forwards the rules' table queries and commands to the scene's single PhysicsSimulator. Each call
 * tests IsNull before it touches Instance, so a scene without a simulator gets a fixed neutral
 * answer.
 */
#include "rules/SceneTableSimulator.h"

#include "simulator/PhysicsSimulator.h"

namespace Orvane::Rules {

using PoolPhysics::PhysicsSimulator;

bool SceneTableSimulator::Exists() const { return !PhysicsSimulator::IsNull(); }

bool SceneTableSimulator::Paused() const { return !PhysicsSimulator::IsNull() && PhysicsSimulator::Instance()->Paused(); }

void SceneTableSimulator::SetPaused(bool paused) {
  if (!PhysicsSimulator::IsNull()) PhysicsSimulator::Instance()->SetPaused(paused);
}

bool SceneTableSimulator::IsAllBallsSleeping() const {
  // True without a simulator, so a caller waiting for rest is not held up.
  return PhysicsSimulator::IsNull() || PhysicsSimulator::Instance()->IsAllBallsSleeping();
}

void SceneTableSimulator::SetFirstCollision(bool armed) {
  if (!PhysicsSimulator::IsNull()) PhysicsSimulator::Instance()->SetFirstCollision(armed);
}

PoolPhysics::PoolEngine* SceneTableSimulator::MainEngine() {
  // The pointer is borrowed from the simulator; the caller must not delete it.
  return PhysicsSimulator::IsNull() ? nullptr : &PhysicsSimulator::Instance()->Engine();
}

std::vector<int32_t> SceneTableSimulator::BallIds() const {
  std::vector<int32_t> ids;
  if (PhysicsSimulator::IsNull()) return ids;
  // Nothing is filtered here: ids follow the order of GetBalls.
  for (const PoolPhysics::Ball* ball : PhysicsSimulator::Instance()->GetBalls()) ids.push_back(ball->BallID());
  return ids;
}

}  // namespace Orvane::Rules
