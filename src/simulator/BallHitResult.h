#pragma once
// BallHitResult: the answer of a cast of a mirror's ball: the body the ball
// would touch first (null for none), the moving ball's centre at the contact
// and the contact normal. "No hit" is the all-zero value: no body, zero
// centre, zero normal.

#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/IPhysicsObject.h"

namespace Orvane::PoolPhysics {

struct BallHitResult {
  using Fix64Vec3 = FixedMath::Fix64Vec3;

  IPhysicsObject* target = nullptr;
  Fix64Vec3 hitCentre;
  Fix64Vec3 normal;

  // Back to "no hit".
  void Clear() { *this = BallHitResult(); }
  bool IsHit() const { return target != nullptr; }
};

}  // namespace Orvane::PoolPhysics
