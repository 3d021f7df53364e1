/*
 * Sizes a circular pocket, tests balls against it in the horizontal plane and carries out the pot.
 * The radius and box are derived from the position and factor, and both the capture test and the
 * grid bounds rely on them being current. SetPosition changes the centre alone, so ObjectUpdate
 * must follow it to move the box.
 */
#include "poolphysics/Pocket.h"

#include "engine/SceneObject.h"
#include "poolphysics/Ball.h"
#include "poolphysics/FixedPhysicsf.h"
#include "poolphysics/ITableSimulatorService.h"
#include "poolphysics/PhysicsConstants.h"

namespace Orvane::PoolPhysics {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;

Pocket::Pocket(const Fix64Vec3& position_, float pocketRadiusFactor, int colliIndex_)
    : position(position_), m_pocketRadiusFactor(pocketRadiusFactor), colliIndex(colliIndex_) {
  UpdateRadiusAndBox();
}

Pocket::~Pocket() = default;

void Pocket::OnCreate() {
  UpdateRadiusAndBox();
  Preload();
}

void Pocket::OnDestroy() {
  if (ITableSimulatorService* simulator = ITableSimulatorService::Current()) simulator->ForgetPocket(this);
}

void Pocket::ObjectUpdate() { UpdateRadiusAndBox(); }

void Pocket::UpdateRadiusAndBox() {
  m_radius = (PhysicsConstants::DEFAULT_RADIUS / m_ballPocketRadiusProportion) * Fix64(m_pocketRadiusFactor);
  aabb.SetCenterExtent(position, Fix64Vec3::Ones * m_radius);
}

bool Pocket::TryCheckColliding(IPhysicsObject* vice, Fix64& timeFactor, Fix64Vec3&, bool& result) {
  const IBall* ball = ItemAs<IBall>(vice);
  // Returning false leaves the pair to the other body, while the returns of true below settle it,
  // even when the answer is no contact.
  if (ball == nullptr) {
    result = false;
    return false;
  }
  if (!ball->IsAwake()) {
    result = false;
    return true;
  }
  const Fix64Vec3 v = ball->VelocityInOneFrame();
  const Fix64Vec3 p = ball->Position() - position;
  if (p.y > PhysicsConstants::CUSHION_HEIGHT) {
    result = false;
    return true;
  }
  // With a radius of about 2.193 the square is about 4.81: an offset of (2, 0.5) gives 4.25 and is
  // captured at once, while (2, 1) gives 5 and goes to the swept test.
  if (p.x * p.x + p.z * p.z < m_radius * m_radius) {
    timeFactor = Fix64::FromRaw(1);
    result = true;
    return true;
  }
  result = FixedPhysics::FixedPhysicsf::TryGetSphereHitOriginTime2D(p.x, p.z, v.x, v.z, m_radius, timeFactor);
  return true;
}

void Pocket::Potted(IBall* ball) {
  if (ball == nullptr) return;
  ITableSimulatorService* simulator = ITableSimulatorService::Current();
  Ball* tableBall = dynamic_cast<Ball*>(ball);
  const bool registered = simulator != nullptr && tableBall != nullptr && simulator->IsRegisteredBall(tableBall);
  // With a table simulator in the scene, only its balls are table balls: a
  // ball it does not hold (a mirror's ghost in a prediction) is potted
  // without the pot event, so that no listener takes it for a real pot.
  const bool raise = simulator == nullptr || registered;
  if (raise && eventOnPot.HasListeners()) eventOnPot.Invoke(ball, this);
  // The event above goes out before this call marks the ball, so listeners run ahead of the potted
  // state set here.
  ball->Potted(true);
  // Past this point both the simulator and tableBall are known to be non-null, because registered
  // required them.
  if (!registered) return;
  simulator->RaiseBallInPocket();
  tableBall->SetUseFixPhys(false);
  if (Engine::SceneObject* object = tableBall->GetSceneObject()) object->SetActive(false);
}

}  // namespace Orvane::PoolPhysics
