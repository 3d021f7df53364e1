/*
 * Scales the impulse of one ball after a ball-ball contact has been solved, leaving velocities and
 * the normal untouched. The mode picks one of two rules, and both take the difference of the two
 * speeds to find the ball to scale.
 */
#include "simulator/HighSpeedElasticReducer.h"

#include "fixedmath/Fix64Mathf.h"
#include "poolphysics/PhysicsConstants.h"

namespace Orvane::PoolPhysics {

using FixedMath::Fix64Mathf;
using PC = PhysicsConstants;

HighSpeedElasticReducer::HighSpeedElasticReducer() : HighSpeedElasticReducer(HighSpeedElasticReduce::NONE) {}

HighSpeedElasticReducer::HighSpeedElasticReducer(HighSpeedElasticReduce mode)
    : reducingType(mode),
      criticalSpeedDifferent(PC::HighSpeedElasticReduce_CriticalSpeedDifference),
      excessTransRate(PC::HighSpeedElasticReduce_ExcessTransRate),
      speedNormalRateBegin(PC::HighSpeedElasticReduce_CriticalSpeedNormalRate_begin),
      speedNormalRateComplete(PC::HighSpeedElasticReduce_CriticalSpeedNormalRate_complete),
      finalSpeedRate(PC::HighSpeedElasticReduce_FinalSpeedRate) {}

void HighSpeedElasticReducer::OnCollidingModifier(IBall*, IBall*, Fix64Vec3&) {}

void HighSpeedElasticReducer::WaitForCollidingModifier(IBall* main, IBall* vice, Fix64Vec3& normal) {
  if (main == nullptr || vice == nullptr) return;
  switch (reducingType) {
    case HighSpeedElasticReduce::SecLimit: SecLimit(main, vice, normal); break;
    case HighSpeedElasticReduce::SpdDifLimit: SpdDifLimit(main, vice); break;
    case HighSpeedElasticReduce::NONE: break;
  }
}

void HighSpeedElasticReducer::SecLimit(IBall* main, IBall* vice, const Fix64Vec3& normal) {
  const Fix64Vec3 rel = vice->LinearVelocity() - main->LinearVelocity();
  // With the normal pointing from main to vice, s is positive while the balls close in. Zero is
  // turned away before the division by s below.
  const Fix64 s = -(rel.Dot(normal));
  if (s == Fix64::Zero) return;
  const Fix64 diff = main->LinearVelocity().GetMagnitude() - vice->LinearVelocity().GetMagnitude();
  // Using the header's 3, 6 and 0.45, a main speed of 9 against a resting vice ball and s = 2 give
  // a ratio of 4.5, which is half-way, so k = 1 - 0.55 * 0.5 = 0.725.
  const Fix64 k = Fix64::One - (Fix64::One - finalSpeedRate) *
                                   Fix64Mathf::InverseLerp(speedNormalRateBegin, speedNormalRateComplete, diff / s);
  if (diff > Fix64::Zero) {
    vice->SetLinearImpulse(vice->LinearImpulse() * k);
  } else if (diff < Fix64::Zero) {
    main->SetLinearImpulse(main->LinearImpulse() * k);
  }
}

void HighSpeedElasticReducer::SpdDifLimit(IBall* main, IBall* vice) {
  const Fix64 diff = main->LinearVelocity().GetMagnitude() - vice->LinearVelocity().GetMagnitude();
  IBall* target = nullptr;
  Fix64 c;
  if (diff > criticalSpeedDifferent) {
    target = vice;
    c = criticalSpeedDifferent;
  } else if (-diff > criticalSpeedDifferent) {
    target = main;
    // With a positive limit, c takes the sign of diff, so r is positive whichever ball is faster.
    c = -criticalSpeedDifferent;
  } else {
    return;
  }
  // Only a negative limit (a tuning value set below zero) can let equal
  // speeds through; they have nothing to share out.
  if (diff == Fix64::Zero) return;
  const Fix64 r = c / diff;
  // A limit of 5, a difference of 8 and an excess rate of 0.2 give r = 0.625 and k = 0.625 + 0.375
  // * 0.2 = 0.7.
  const Fix64 k = r + (Fix64::One - r) * excessTransRate;
  target->SetLinearImpulse(target->LinearImpulse() * k);
}

}  // namespace Orvane::PoolPhysics
