#pragma once
// FixedPhysicsf: the two time-of-impact tests on which every contact of the
// table rests: a moving sphere against a point in 3D, and a moving circle
// against a point in the table plane.
//
// The geometry is relative: position is where the point lies relative to the
// moving centre at the start of the step, velocity is the relative
// displacement over one step, and radius is the contact distance (for two
// balls the sum of their radii). A time is a fraction of the step. A contact
// is reported only when it comes strictly earlier than the timeTaking the
// caller passes in; timeTaking then holds its time, otherwise it is left
// unchanged. When the two already overlap at the start and approach, the
// earlier root is negative and is reported.
//
// Both solve |p + v t|^2 = r^2 for the earlier root in exact Fix64
// arithmetic, in this order: b = p.v (no contact unless b < 0), d = v.v,
// f = p.p, disc = b b - (f - r r) d (no contact when negative),
// root = -b - Sqrt(disc); no contact unless root < d timeTaking (so nothing
// is divided unless the contact is taken); then timeTaking = root / d.

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"

namespace FixedPhysics {

class FixedPhysicsf {
 public:
  using Fix64 = FixedMath::Fix64;
  using Fix64Vec3 = FixedMath::Fix64Vec3;

  FixedPhysicsf() = default;

  static bool TryGetSphereHitOriginTime(const Fix64Vec3& position, const Fix64Vec3& velocity, Fix64 radius,
                                        Fix64& timeTaking);
  static bool TryGetSphereHitOriginTime2D(Fix64 positionX, Fix64 positionZ, Fix64 velocityX, Fix64 velocityZ,
                                          Fix64 radius, Fix64& timeTaking);
};

}  // namespace FixedPhysics
