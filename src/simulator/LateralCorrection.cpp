/*
 * Gives both balls of a solved contact a record of the other; a missing ball skips both, and
 * velocity 2 with impulse -2 is recorded as 1.
 */
#include "simulator/LateralCorrection.h"

namespace Orvane::PoolPhysics {

void LateralCorrection::OnCollidingModifier(IBall*, IBall*, Fix64Vec3&) {}

void LateralCorrection::WaitForCollidingModifier(IBall* main, IBall* vice, Fix64Vec3&) {
  if (main == nullptr || vice == nullptr) return;
  main->RecordHitObject(vice, main->LinearVelocity() + main->LinearImpulse() / Fix64::TWO);
  vice->RecordHitObject(main, vice->LinearVelocity() + vice->LinearImpulse() / Fix64::TWO);
}

}  // namespace Orvane::PoolPhysics
