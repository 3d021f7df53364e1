/*
 * Turns cue inputs into a ball's new linear and angular velocity and writes them to the attached
 * ball. The overloads form a funnel: float forms convert to Fix64, siding forms scale the hit
 * point, and one GetImpulse does the arithmetic, while the other Strike forms supply the default
 * radius and end in Strike(impulse). The attached ball is a raw pointer paired with a lifetime
 * handle, so the striking code reads it through AttachedBall().
 */
#include "poolphysics/CueStriker.h"

#include "poolphysics/PhysicsConstants.h"

namespace Orvane::PoolPhysics {

using FixedMath::Fix64;
using FixedMath::Fix64Vec2;
using FixedMath::Fix64Vec3;

CueStriker::CueStriker(Engine::SceneObject* attachedBallObj_) : attachedBallObj(attachedBallObj_) {}

IBall* CueStriker::AttachedBall() const {
  // The handle shows when an engine component has been destroyed, which the raw pointer cannot. A
  // ball that is no component has no such check, so it must be detached before it is freed.
  if (attachedIsComponent && !attachedBallLife) return nullptr;
  return attachedBall;
}

void CueStriker::SetAttachedBall(IBall* ball) {
  attachedBall = ball;
  // The cast gives null for a null ball too, so attaching null clears all three fields together.
  auto* component = dynamic_cast<Engine::Component*>(ball);
  attachedIsComponent = component != nullptr;
  attachedBallLife = component;
}

Fix64PhysImpulse CueStriker::GetImpulse(Fix64 speed, Fix64Vec3 xzDirect, Fix64 depressionAngle,
                                        Fix64Vec2 normalizedHitPointOnView, Fix64 radius) {
  // Flattening comes before normalising so that a raised aim keeps its full speed: (3, 4, 0)
  // becomes (1, 0, 0), not (0.6, 0, 0).
  xzDirect.y = Fix64::Zero;
  xzDirect = xzDirect.Normalize();
  const Fix64Vec3& d = xzDirect;
  const Fix64 c = Fix64::Cos(depressionAngle);
  const Fix64 s = Fix64::Sin(depressionAngle);
  const Fix64Vec3 e = d * c - Fix64Vec3::UnitY * s;
  const Fix64 hx = normalizedHitPointOnView.x;
  const Fix64 hy = normalizedHitPointOnView.y;
  const Fix64Vec3 h(hx * d.z + (hy * s) * d.x, hy * c, (-hx) * d.x + (hy * s) * d.z);
  const Fix64Vec3 linear = speed * e;
  // With d = (0, 0, 1), no depression, speed 2, hit point (0, 0.4) and radius 0.5, h is (0, 0.4,
  // 0), linear (0, 0, 2) and angular (4, 0, 0), which is speed / radius, a roll without slip.
  const Fix64Vec3 angular = (Fix64(2.5f) * h.Cross(linear)) / radius;
  return {linear, angular};
}

Fix64PhysImpulse CueStriker::GetImpulse(Fix64 speed, Fix64Vec3 xzDirect, Fix64 depressionAngle,
                                        Fix64Vec2 normalizedHitPointOnView, Fix64 radius, Fix64 sidingMultiple) {
  // Both offsets are scaled, so follow and draw change along with side spin; the linear part stays
  // the same.
  return GetImpulse(speed, xzDirect, depressionAngle, normalizedHitPointOnView * sidingMultiple, radius);
}

Fix64PhysImpulse CueStriker::GetImpulse(float speed, Engine::Vector3 xzDirect, float depressionAngle,
                                        Engine::Vector2 normalizedHitPointOnView, float ballRadius) {
  return GetImpulse(Fix64(speed), static_cast<Fix64Vec3>(xzDirect), Fix64(depressionAngle),
                    static_cast<Fix64Vec2>(normalizedHitPointOnView), Fix64(ballRadius));
}

Fix64PhysImpulse CueStriker::GetImpulse(float speed, Engine::Vector3 xzDirect, float depressionAngle,
                                        Engine::Vector2 normalizedHitPointOnView, float ballRadius,
                                        float sidingMultiple) {
  return GetImpulse(Fix64(speed), static_cast<Fix64Vec3>(xzDirect), Fix64(depressionAngle),
                    static_cast<Fix64Vec2>(normalizedHitPointOnView), Fix64(ballRadius), Fix64(sidingMultiple));
}

Fix64PhysImpulse CueStriker::Strike(const Fix64PhysImpulse& impulse) {
  IBall* ball = AttachedBall();
  if (ball == nullptr) return impulse;
  ball->SetLinearVelocity(impulse.LinearImpulse);
  ball->SetAngularVelocity(impulse.AngularImpulse);
  ball->Wake();
  // Raised last, so listeners see the new velocities on a woken ball.
  if (eventAfterStrike.HasListeners()) eventAfterStrike.Invoke(ball);
  return impulse;
}

Fix64PhysImpulse CueStriker::Strike(Fix64 speed, Fix64Vec3 xzDirect, Fix64 depressionAngle,
                                    Fix64Vec2 normalizedHitPointOnView) {
  return Strike(GetImpulse(speed, xzDirect, depressionAngle, normalizedHitPointOnView,
                           PhysicsConstants::DEFAULT_RADIUS));
}

Fix64PhysImpulse CueStriker::Strike(Fix64 speed, Fix64Vec3 xzDirect, Fix64 depressionAngle,
                                    Fix64Vec2 normalizedHitPointOnView, Fix64 sidingMultiple) {
  return Strike(GetImpulse(speed, xzDirect, depressionAngle, normalizedHitPointOnView,
                           PhysicsConstants::DEFAULT_RADIUS, sidingMultiple));
}

Fix64PhysImpulse CueStriker::Strike(float speed, Engine::Vector3 xzDirect, float depressionAngle,
                                    Engine::Vector2 normalizedHitPointOnView) {
  return Strike(GetImpulse(speed, xzDirect, depressionAngle, normalizedHitPointOnView,
                           static_cast<float>(PhysicsConstants::DEFAULT_RADIUS)));
}

Fix64PhysImpulse CueStriker::Strike(float speed, Engine::Vector3 xzDirect, float depressionAngle,
                                    Engine::Vector2 normalizedHitPointOnView, float sidingMultiple) {
  return Strike(GetImpulse(speed, xzDirect, depressionAngle, normalizedHitPointOnView,
                           static_cast<float>(PhysicsConstants::DEFAULT_RADIUS), sidingMultiple));
}

void CueStriker::AutoAttach() {
  if (attachedBallObj.Get() == nullptr) {
    Engine::SceneObject* own = GetSceneObject();
    IBall* ball = own != nullptr ? own->GetComponent<IBall>() : nullptr;
    SetAttachedBall(ball);
    // The object is recorded only when it holds a ball, so a later Reset searches again.
    if (ball != nullptr) attachedBallObj = own;
  } else if (AttachedBall() == nullptr) {
    SetAttachedBall(attachedBallObj->GetComponent<IBall>());
  }
}

}  // namespace Orvane::PoolPhysics
