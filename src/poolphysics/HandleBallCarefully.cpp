/*
 * Answers where a ball may be put by by combining a rectangular region with the drop test of the
 * installed simulator. The single drop and the path search shrink the region by the ball's radius
 * first, while the free search hands over the whole region. The stored corners and the working box
 * are two copies of one region, and the tests read only the box.
 */
#include "poolphysics/HandleBallCarefully.h"

#include "poolphysics/IBallDropService.h"

namespace Orvane::PoolPhysics {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using FixedMath::Region3::FixRegion3;

const Fix64 HandleBallCarefully::OneOverTwo = Fix64::One / Fix64::TWO;

// The corners are declared before the box, so they are already set when the box is built from
// them.
HandleBallCarefully::HandleBallCarefully()
    : constraintMin(-9.3f, 0.0f, -18.0f), constraintMax(9.3f, 0.0f, 18.0f), constraint(constraintMin, constraintMax) {}

void HandleBallCarefully::SetConstraint(const FixRegion3& value) {
  constraint = value;
  OnBeforeSerialize();
}

void HandleBallCarefully::OnBeforeSerialize() {
  constraintMin = constraint.Min();
  constraintMax = constraint.Max();
}

// Corners changed through their setters reach the tests only after this call.
void HandleBallCarefully::OnAfterDeserialize() { constraint = FixRegion3(constraintMin, constraintMax); }

bool HandleBallCarefully::TryShrink(Fix64 r, FixRegion3& inner) const {
  const Fix64Vec3 extent = constraint.Extent();
  // Checked before shrinking, since a larger radius would put min above max. Equality passes and
  // leaves a strip of zero width.
  if (extent.x < r || extent.z < r) return false;
  const Fix64Vec3 min = constraint.Min();
  const Fix64Vec3 max = constraint.Max();
  // With x from -9.3 to 9.3 and a radius of 0.3, centres may lie from -9 to 9.
  inner = FixRegion3(Fix64Vec3(min.x + r, Fix64::Zero, min.z + r), Fix64Vec3(max.x - r, Fix64::Zero, max.z - r));
  return true;
}

bool HandleBallCarefully::CheckDropBall(IBall* mainBall, const Fix64Vec3& centre) const {
  IBallDropService* simulator = IBallDropService::Current();
  if (simulator == nullptr) return true;
  if (mainBall == nullptr) return false;
  FixRegion3 inner;
  if (!TryShrink(mainBall->Radius(), inner)) return false;
  return simulator->CheckDropBall(mainBall, centre, &inner);
}

bool HandleBallCarefully::FindDroppablePos(IBall* mainBall, const Fix64Vec3& expectPos, Fix64Vec3& okPos) const {
  okPos = expectPos;
  IBallDropService* simulator = IBallDropService::Current();
  if (simulator == nullptr) return true;
  if (mainBall == nullptr) return false;
  // The search takes off the radius itself; passing the shrunk box would take it off twice.
  return simulator->FindDroppablePos(mainBall, expectPos, okPos, &constraint, chkLoopTimes);
}

bool HandleBallCarefully::DropBall(Ball* ball, const Fix64Vec3& centre) const {
  // The null test is needed here because CheckDropBall answers true without a simulator, even for
  // no ball.
  if (ball == nullptr || !CheckDropBall(ball, centre)) return false;
  ball->SetPosition(centre);
  return true;
}

// The bisection runs between beginPoint and expectFinal itself. (Starting
// the far end at the midpoint of the two, as an earlier form did, could
// never return a point beyond the midpoint, however close to expectFinal
// the first blocking ball lies.)
bool HandleBallCarefully::MoveUntilColli(IBall* mainBall, const Fix64Vec3& beginPoint, const Fix64Vec3& expectFinal,
                                         Fix64Vec3& okPos) const {
  // Written before beginPoint is read, so the two must not be the same variable.
  okPos = expectFinal;
  IBallDropService* simulator = IBallDropService::Current();
  if (simulator == nullptr) return true;
  if (mainBall == nullptr) return false;
  FixRegion3 inner;
  if (!TryShrink(mainBall->Radius(), inner)) return false;
  if (simulator->CheckDropBall(mainBall, expectFinal, &inner)) return true;
  // good stays a point that passed, or the untested beginPoint; other stays refused. From 0 to 8
  // with drops refused beyond 5.5, the midpoints 4, 6 and 5 leave good at 5 and other at 6.
  Fix64Vec3 good = beginPoint;
  Fix64Vec3 other = expectFinal;
  for (int i = 0; i < chkLoopTimes; ++i) {
    const Fix64Vec3 mid = (good + other) * OneOverTwo;
    if (simulator->CheckDropBall(mainBall, mid, &inner)) {
      good = mid;
    } else {
      other = mid;
    }
  }
  okPos = good;
  return true;
}

}  // namespace Orvane::PoolPhysics
