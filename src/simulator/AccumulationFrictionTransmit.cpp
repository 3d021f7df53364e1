/*
 * The first hook does nothing; the second, while active and given a main ball, calls its
 * RollingFrictionTransmit with the other ball.
 */
#include "simulator/AccumulationFrictionTransmit.h"

namespace Orvane::PoolPhysics {

void AccumulationFrictionTransmit::OnCollidingModifier(IBall*, IBall*, Fix64Vec3&) {}

void AccumulationFrictionTransmit::WaitForCollidingModifier(IBall* main, IBall* vice, Fix64Vec3&) {
  if (!active || main == nullptr) return;
  main->RollingFrictionTransmit(vice);
}

}  // namespace Orvane::PoolPhysics
