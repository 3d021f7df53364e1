/*
 * Builds and keeps, per friction multiplier, a table of how speed and distance develop as a ball
 * rolls in fixed time steps. GetPreRolling is the way in: it fills a missing table with the
 * current drag factor, while a new factor refills the stored tables in place. References handed
 * out therefore survive later requests and factor changes, though a factor change alters their
 * contents.
 */
#include "simulator/RollingPreCalculator.h"

#include "fixedmath/Exceptions.h"
#include "poolphysics/PhysicsConstants.h"

namespace Orvane::PoolPhysics {

using FixedMath::Fix64;

RollingPreCalculator::RollingPreCalculator() : RollingPreCalculator(PhysicsConstants::BALL_DRAG_FACTOR) {}

RollingPreCalculator::RollingPreCalculator(Fix64 ballDragFactor_) : ballDragFactor(ballDragFactor_) {
  GetPreRolling(Fix64::One);
}

void RollingPreCalculator::SetBallDragFactor(Fix64 value) {
  if (value == ballDragFactor) return;
  ballDragFactor = value;
  for (auto& [multi, list] : rollingProperties) RollingTracePrecalculate(list, ballDragFactor, Fix64::FromRaw(multi));
}

const RollingPreCalculator::List& RollingPreCalculator::GetPreRolling(Fix64 frictionMulti) {
  const auto found = rollingProperties.find(frictionMulti.RawValue());
  if (found != rollingProperties.end()) return found->second;
  List& list = rollingProperties[frictionMulti.RawValue()];
  return RollingTracePrecalculate(list, ballDragFactor, frictionMulti);
}

Fix64 RollingPreCalculator::GetRollingSpeedRadio(Fix64 frictionMulti) {
  const List& list = GetPreRolling(frictionMulti);
  if (list.empty()) throw Orvane::InvalidOperationException("The rolling table is empty.");
  return list.back().DisplRatio;
}

// Invalidates references from GetPreRolling, even the one for multiplier 1, whose list is created
// anew.
void RollingPreCalculator::Release() {
  rollingProperties.clear();
  GetPreRolling(Fix64::One);
}

std::vector<Fix64> RollingPreCalculator::Multipliers() const {
  std::vector<Fix64> multis;
  multis.reserve(rollingProperties.size());
  for (const auto& entry : rollingProperties) multis.push_back(Fix64::FromRaw(entry.first));
  return multis;
}

RollingPreCalculator::List& RollingPreCalculator::RollingTracePrecalculate(List& preRolling, Fix64 k, Fix64 fm) {
  preRolling.clear();
  const Fix64 dt = PhysicsConstants::FIXED_DELTA_TIME;
  const Fix64 budgetStep = dt / Fix64(16);
  // Capping at 1 means a multiplier above 1 does not lower the step limit, while 0.5 quarters the
  // base and so roughly doubles it.
  const Fix64 base = k * Fix64::Minimum(Fix64::One, fm * fm);
  // A zero (or negative) drag has no end of its roll: no records.
  if (!(base > Fix64::Zero)) return preRolling;
  const int64_t n = 3 * static_cast<int64_t>(Fix64::Sqrt(Fix64::One / base));
  Fix64 a = Fix64::Zero;
  Fix64 e = dt;
  Fix64 c = Fix64::Zero;
  Fix64 budget = Fix64::Zero;
  int countdown = 0;
  for (int64_t i = 0; i < n; ++i) {
    if (!(e > Fix64::Epsilon)) break;
    // The countdown starts at 0, so the first pass writes (0, 1, 0) before the ball has moved.
    if (countdown < 1 || budget <= Fix64::Zero) {
      preRolling.push_back({a, e / dt, c});
      countdown = 10;
      budget = budgetStep;
    }
    a = a + k * fm;
    // At multiplier 1 the factor is Exp(-a); a smaller multiplier softens the loss, so 0.8 becomes
    // 0.9 at 0.5.
    e = e * (Fix64::One - (Fix64::One - Fix64::Exp(-a)) * fm);
    c = c + e;
    budget = budget - e;
    countdown = countdown - 1;
  }
  return preRolling;
}

}  // namespace Orvane::PoolPhysics
