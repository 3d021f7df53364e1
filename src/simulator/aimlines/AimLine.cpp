/*
 * Stores the planned strike, then calls the derived line's Update, even when the new value equals
 * the old one.
 */
#include "simulator/aimlines/AimLine.h"

namespace Orvane::PoolPhysics::AimLines {

void AimLine::SetLinearImpulse(const Fix64Vec3& value) {
  linearImpulse = value;
  Update();
}

void AimLine::SetAngularImpulse(const Fix64Vec3& value) {
  angularImpulse = value;
  Update();
}

void AimLine::SetImpulse(const Fix64Vec3& linear, const Fix64Vec3& angular) {
  linearImpulse = linear;
  angularImpulse = angular;
  Update();
}

}  // namespace Orvane::PoolPhysics::AimLines
