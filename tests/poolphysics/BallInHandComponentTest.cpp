// The ball-in-hand component without a table simulator and with a stand-in
// one: every point droppable without; with one, the region shrunk by the
// ball's radius and the search's passes handed to it.

#include <gtest/gtest.h>

#include <vector>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "fixedmath/Region3/FixRegion3.h"
#include "poolphysics/Ball.h"
#include "poolphysics/HandleBallCarefully.h"
#include "poolphysics/IBallDropService.h"

namespace {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using FixedMath::Region3::FixRegion3;
using FixedMath::Region3::IContainsPoint;
using FixedMath::Region3::IFixAABB3;
using Orvane::PoolPhysics::Ball;
using Orvane::PoolPhysics::HandleBallCarefully;
using Orvane::PoolPhysics::IBall;
using Orvane::PoolPhysics::IBallDropService;

// Takes floats, so an expected value goes through the same float conversion as the argument it is
// compared with.
Fix64Vec3 V(float x, float y, float z) { return Fix64Vec3(x, y, z); }

// Refuses every centre with z > limit; records the calls.
class FakeDrop : public IBallDropService {
 public:
  // The fake installs itself for its own lifetime, so declaring one in a test decides whether the
  // component finds a simulator. The destructor takes it out again, which leaves the next test
  // without one.
  FakeDrop() { Install(this); }
  ~FakeDrop() override { Uninstall(this); }
  // The registration is tied to this object's address. A copy would not be installed, yet its
  // destructor would still call Uninstall.
  FakeDrop(const FakeDrop&) = delete;
  FakeDrop& operator=(const FakeDrop&) = delete;

  bool CheckDropBall(IBall* ball, const Fix64Vec3& centre, const IContainsPoint<Fix64Vec3>* constraint) override {
    ++checks;
    lastBall = ball;
    // A negative answer counts as outside; zero or more goes on to the z limit. The call has been
    // counted by then, so a refusal by the region shows in checks too.
    if (constraint != nullptr && constraint->ContainsPoint(centre) < 0) return false;
    return centre.z <= limit;
  }
  bool FindDroppablePos(IBall* ball, const Fix64Vec3& expect, Fix64Vec3& ok, const IFixAABB3* constraint,
                        int loops) override {
    lastBall = ball;
    // The corners are copied because the region is compared after the call has returned. The
    // pointer is read without a null test, so the caller has to pass a region.
    searchRegion = FixRegion3(constraint->Min(), constraint->Max());
    searchLoops = loops;
    // The offset of 1 in x marks the result as the service's own: a component that merely handed
    // back the wanted point would fail the test.
    ok = expect + V(1.0f, 0.0f, 0.0f);
    return true;
  }

  // Lies beyond every z the tests pass with a fake installed, so unless a test lowers it, a
  // refusal comes from the region.
  Fix64 limit = Fix64(100);
  int checks = 0;
  IBall* lastBall = nullptr;
  FixRegion3 searchRegion;
  int searchLoops = 0;
};

TEST(BallInHandWithoutSimulator, EveryPointIsDroppable) {
  HandleBallCarefully hand;
  Ball ball;
  // The point is outside the default region in x (9.3) and z (18) and lies above y 0, so
  // acceptance shows that no region is applied without a simulator.
  EXPECT_TRUE(hand.CheckDropBall(&ball, V(50.0f, 3.0f, 50.0f)));
  Fix64Vec3 ok;
  EXPECT_TRUE(hand.FindDroppablePos(&ball, V(50.0f, 3.0f, 50.0f), ok));
  EXPECT_EQ(ok, V(50.0f, 3.0f, 50.0f));
  EXPECT_TRUE(hand.MoveUntilColli(&ball, V(0.0f, 0.0f, 0.0f), V(40.0f, 0.0f, 0.0f), ok));
  EXPECT_EQ(ok, V(40.0f, 0.0f, 0.0f));
  EXPECT_TRUE(hand.DropBall(&ball, V(50.0f, 3.0f, 50.0f)));
  EXPECT_EQ(ball.Position(), V(50.0f, 3.0f, 50.0f));
}

TEST(BallInHandRegion, TheInitialRegionAndItsSceneData) {
  HandleBallCarefully hand;
  EXPECT_EQ(HandleBallCarefully::OneOverTwo, Fix64::FromRaw(Fix64::ONE / 2));
  // The two raw values are negatives of each other: the fixed-point form of 9.3f, with 32 fraction
  // bits. Comparing raw bits leaves no room for rounding.
  EXPECT_EQ(hand.ConstraintMin().x.RawValue(), static_cast<int64_t>(0xFFFFFFF6B3333000));
  EXPECT_EQ(hand.ConstraintMax().x.RawValue(), static_cast<int64_t>(0x000000094CCCD000));
  EXPECT_EQ(hand.ConstraintMin().z, Fix64(-18));
  EXPECT_EQ(hand.SetConstraint().Extent().z, Fix64(18));
  EXPECT_EQ(hand.ChkLoopTimes(), 20);
  // Scene data read: the working region follows the corners.
  hand.SetConstraintMin(V(-2.0f, 0.0f, -3.0f));
  hand.SetConstraintMax(V(2.0f, 0.0f, 3.0f));
  hand.OnAfterDeserialize();
  EXPECT_EQ(hand.SetConstraint().Extent(), V(2.0f, 0.0f, 3.0f));
  // Scene data written: the corners follow the working region.
  hand.SetConstraint(FixRegion3(V(-1.0f, 0.0f, -1.0f), V(1.0f, 0.0f, 1.0f)));
  hand.SetConstraintMin(V(-9.0f, 0.0f, -9.0f));
  hand.OnBeforeSerialize();
  EXPECT_EQ(hand.ConstraintMin(), V(-1.0f, 0.0f, -1.0f));
}

TEST(BallInHandWithSimulator, TheDropTestGetsTheRegionShrunkByTheRadius) {
  FakeDrop drop;
  HandleBallCarefully hand;
  Ball ball;
  // The region ends at 9.3 and the radius is 0.5, so the last allowed centre is at 8.8. The edge
  // itself passes, and one raw unit further is refused.
  const Fix64 edge = Fix64(9.3f) - Fix64(0.5f);
  EXPECT_TRUE(hand.CheckDropBall(&ball, Fix64Vec3(edge, Fix64::Zero, Fix64::Zero)));
  EXPECT_FALSE(hand.CheckDropBall(&ball, Fix64Vec3(edge + Fix64::FromRaw(1), Fix64::Zero, Fix64::Zero)));
  EXPECT_FALSE(hand.CheckDropBall(&ball, V(0.0f, 0.001f, 0.0f)));  // the shrunken box has y 0 only
  EXPECT_EQ(drop.lastBall, &ball);
  EXPECT_FALSE(hand.CheckDropBall(nullptr, V(0.0f, 0.0f, 0.0f)));
  // A region narrower than the ball refuses every drop without asking.
  const int asked = drop.checks;
  // Shrinking by 0.5 would turn z from -0.45..0.45 into 0.05..-0.05, a box whose minimum exceeds
  // its maximum. The component has to notice this before it calls the service.
  hand.SetConstraint(FixRegion3(V(-5.0f, 0.0f, -0.45f), V(5.0f, 0.0f, 0.45f)));
  EXPECT_FALSE(hand.CheckDropBall(&ball, V(0.0f, 0.0f, 0.0f)));
  EXPECT_EQ(drop.checks, asked);
}

TEST(BallInHandWithSimulator, DroppingPlacesTheBallOnlyWhereTheDropTestAllowsIt) {
  struct Case {
    const char* name;
    Fix64Vec3 centre;
    bool placed;
  };
  const Case cases[] = {
      {"inside the region", V(2.0f, 0.0f, 5.0f), true},
      {"refused by the table (z beyond 7)", V(2.0f, 0.0f, 8.0f), false},
      {"outside the region shrunk by the radius", V(9.0f, 0.0f, 0.0f), false},
      {"above the table bed", V(2.0f, 0.5f, 5.0f), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new fake for each case starts with lastBall null, so the check at the end of the loop
    // proves that this very case reached the service.
    FakeDrop drop;
    drop.limit = Fix64(7);
    HandleBallCarefully hand;
    Ball ball;
    const Fix64Vec3 start = V(-1.0f, 0.0f, -2.0f);
    ball.SetPosition(start);
    EXPECT_EQ(hand.DropBall(&ball, c.centre), c.placed);
    EXPECT_EQ(ball.Position(), c.placed ? c.centre : start);
    EXPECT_EQ(drop.lastBall, &ball);  // the table's drop test was asked
  }
  // No fake is installed any more at this point, so a null ball is refused even where every point
  // would be droppable.
  HandleBallCarefully hand;
  EXPECT_FALSE(hand.DropBall(nullptr, V(0.0f, 0.0f, 0.0f)));
}

TEST(BallInHandWithSimulator, TheSearchGetsTheWholeRegionAndTheNumberOfPasses) {
  FakeDrop drop;
  HandleBallCarefully hand;
  // Differs from the default of 20, so the recorded count must have come from this setter.
  hand.SetChkLoopTimes(7);
  Ball ball;
  Fix64Vec3 ok;
  EXPECT_TRUE(hand.FindDroppablePos(&ball, V(1.0f, 0.0f, 2.0f), ok));
  EXPECT_EQ(ok, V(2.0f, 0.0f, 2.0f));
  EXPECT_EQ(drop.searchLoops, 7);
  // Unlike the drop test, the search receives the corners without the radius taken off.
  EXPECT_EQ(drop.searchRegion.Min(), hand.SetConstraint().Min());
  EXPECT_EQ(drop.searchRegion.Max(), hand.SetConstraint().Max());
}

TEST(BallInHandWithSimulator, MovingStopsNearTheFirstRefusedPointOfTheWay) {
  FakeDrop drop;
  drop.limit = Fix64(7);  // refused beyond z = 7
  HandleBallCarefully hand;
  Ball ball;
  Fix64Vec3 ok;
  EXPECT_TRUE(hand.MoveUntilColli(&ball, V(0.0f, 0.0f, -8.0f), V(0.0f, 0.0f, 6.0f), ok));
  EXPECT_EQ(ok, V(0.0f, 0.0f, 6.0f));  // droppable at the end: the end itself
  EXPECT_TRUE(hand.MoveUntilColli(&ball, V(0.0f, 0.0f, -8.0f), V(0.0f, 0.0f, 8.0f), ok));
  // Twenty bisection steps over the way from -8 to 8: within 16 / 2^20 below 7.
  EXPECT_LE(ok.z, Fix64(7));
  // 16 / 2^20 is about 0.000015, so the tolerance of 0.0001 leaves room for fixed-point rounding
  // in the halved steps.
  EXPECT_GT(ok.z, Fix64(7) - Fix64(0.0001f));
  EXPECT_EQ(ok.x, Fix64::Zero);
}

}  // namespace
