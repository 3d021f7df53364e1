/*
 * Finds when a moving sphere or circle reaches a point; both tests reduce to the same dot products
 * and share one root solver.
 */
#include "poolphysics/FixedPhysicsf.h"

namespace FixedPhysics {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;

namespace {

// The common tail of both tests once b, d and f are known.
bool EarlierRoot(Fix64 b, Fix64 d, Fix64 f, Fix64 radius, Fix64& timeTaking) {
  const Fix64 disc = b * b - (f - radius * radius) * d;
  if (disc < Fix64::Zero) return false;
  const Fix64 root = -b - Fix64::Sqrt(disc);
  // With p = (-5, 0, 0), v = (10, 0, 0), radius 1 and timeTaking 1: b = -50, d = 100, f = 25, disc
  // = 100, root = 40, which is below 100, so the time becomes 0.4.
  if (!(root < d * timeTaking)) return false;
  timeTaking = root / d;
  return true;
}

}  // namespace

bool FixedPhysicsf::TryGetSphereHitOriginTime(const Fix64Vec3& position, const Fix64Vec3& velocity, Fix64 radius,
                                              Fix64& timeTaking) {
  const Fix64 b = position.Dot(velocity);
  // Zero relative velocity gives b = 0 and stops here, so it never reaches the division by d.
  if (b >= Fix64::Zero) return false;
  const Fix64 d = velocity.Dot(velocity);
  const Fix64 f = position.Dot(position);
  return EarlierRoot(b, d, f, radius, timeTaking);
}

bool FixedPhysicsf::TryGetSphereHitOriginTime2D(Fix64 positionX, Fix64 positionZ, Fix64 velocityX, Fix64 velocityZ,
                                                Fix64 radius, Fix64& timeTaking) {
  const Fix64 b = velocityX * positionX + velocityZ * positionZ;
  if (b >= Fix64::Zero) return false;
  const Fix64 d = velocityX * velocityX + velocityZ * velocityZ;
  const Fix64 f = positionX * positionX + positionZ * positionZ;
  return EarlierRoot(b, d, f, radius, timeTaking);
}

}  // namespace FixedPhysics
