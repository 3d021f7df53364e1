#include "simulator/PhysicsSimulator.h"

#include <algorithm>

namespace Orvane::PoolPhysics {

namespace {

// A ball whose component or scene object is destroyed, or being destroyed,
// counts as absent.
bool IsPresent(const Ball* ball) {
  if (ball == nullptr || !ball->IsAlive() || ball->IsDestroying()) return false;
  const ::Engine::SceneObject* object = ball->GetSceneObject();
  return object == nullptr || (object->IsAlive() && !object->IsDestroying());
}

}  // namespace

PhysicsSimulator::PhysicsSimulator() = default;

PhysicsSimulator::~PhysicsSimulator() { ITableSimulatorService::Uninstall(this); }

void PhysicsSimulator::OnCreate() {
  InSceneSingleton<PhysicsSimulator>::OnCreate();
  ITableSimulatorService::Install(this);
}

void PhysicsSimulator::OnDestroy() { ITableSimulatorService::Uninstall(this); }

bool PhysicsSimulator::AddBall(Ball* ball) {
  if (!IsPresent(ball) || IsRegisteredBall(ball)) return false;
  m_balls.push_back(ball);
  m_mainEngine.AddItem(ball);
  std::stable_sort(m_balls.begin(), m_balls.end(),
                   [](const Ball* a, const Ball* b) { return a->BallID() < b->BallID(); });
  return true;
}

bool PhysicsSimulator::RemoveBall(Ball* ball) {
  if (!IsPresent(ball)) return false;
  const auto found = std::find(m_balls.begin(), m_balls.end(), ball);
  if (found == m_balls.end()) return false;
  m_balls.erase(found);
  m_mainEngine.RemoveItem(ball);
  return true;
}

void PhysicsSimulator::ForgetBall(Ball* ball) {
  const auto found = std::find(m_balls.begin(), m_balls.end(), ball);
  if (found == m_balls.end()) return;
  m_balls.erase(found);
  m_mainEngine.RemoveItem(ball);
}

bool PhysicsSimulator::IsRegisteredBall(const Ball* ball) const {
  return ball != nullptr && std::find(m_balls.begin(), m_balls.end(), ball) != m_balls.end();
}

void PhysicsSimulator::RaiseBallInPocket() {
  if (onBallInPocketCollide.HasListeners()) onBallInPocketCollide.Invoke();
}

void PhysicsSimulator::ForceSpatialUpdate() { m_mainEngine.UpdateSpatialHashAll(); }

}  // namespace Orvane::PoolPhysics
