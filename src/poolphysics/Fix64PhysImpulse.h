#pragma once
// Fix64PhysImpulse: a strike impulse. LinearImpulse is the new linear
// velocity of the struck ball (units per second), AngularImpulse its new
// angular velocity (radians per second).

#include "fixedmath/Fix64Vec3.h"

namespace Orvane::PoolPhysics {

struct Fix64PhysImpulse {
  FixedMath::Fix64Vec3 LinearImpulse;
  FixedMath::Fix64Vec3 AngularImpulse;

  constexpr Fix64PhysImpulse() = default;
  constexpr Fix64PhysImpulse(const FixedMath::Fix64Vec3& linearImpulse, const FixedMath::Fix64Vec3& angularImpulse)
      : LinearImpulse(linearImpulse), AngularImpulse(angularImpulse) {}

  friend constexpr bool operator==(const Fix64PhysImpulse& a, const Fix64PhysImpulse& b) {
    return a.LinearImpulse == b.LinearImpulse && a.AngularImpulse == b.AngularImpulse;
  }
};

}  // namespace Orvane::PoolPhysics
