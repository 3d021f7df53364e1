// Ball in hand on the scene's table simulator: the drop test and the
// position search, directly and through the ball-in-hand component. Golden
// raw values from tests/simulator/model/core_model.py.

#include <gtest/gtest.h>

#include <cstdint>

#include "SimulatorTableFixture.h"
#include "engine/SceneObject.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "fixedmath/Region3/FixRegion3.h"
#include "poolphysics/Ball.h"
#include "poolphysics/HandleBallCarefully.h"
#include "simulator/PhysicsSimulator.h"

namespace {

using namespace SimTest;
using FixedMath::Region3::FixRegion3;
using Orvane::PoolPhysics::HandleBallCarefully;

int64_t U(uint64_t raw) { return static_cast<int64_t>(raw); }

// The table with the cue ball and ball 1 only; ball 1 at (1, 0, 0).
class BallInHand : public SimulatorTable {
 protected:
  void SetUp() override {
    LoadStandard();
    KeepOnly({0, 1});
    cue = BallWithId(0);
    other = BallWithId(1);
    other->SetPosition(V(1.0f, 0.0f, 0.0f));
    other->RefreshAABB();
  }
  // The ball-in-hand region of the standard table.
  const FixRegion3 region{V(-9.3f, 0.0f, -18.0f), V(9.3f, 0.0f, 18.0f)};
  Ball* cue = nullptr;
  Ball* other = nullptr;
};

TEST_F(BallInHand, TheDropTestComparesCentresInTheTablePlaneOnly) {
  const struct {
    Fix64Vec3 centre;
    bool expected;
  } cases[] = {
      {V(1.0f, 0.0f, 0.0f), false},     // on the other ball
      {V(2.0f, 0.0f, 0.0f), true},      // exactly touching
      {V(1.0f, 0.0f, 1.0f), true},
      {V(1.99f, 0.0f, 0.0f), false},
      {V(1.0f, 5.0f, 0.5f), false},     // height plays no part
      {cue->Position(), true},          // the ball itself is no obstacle
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Sim().CheckDropBall(cue, c.centre, nullptr), c.expected) << c.centre.ToString();
  }
  // A constraint refuses a centre outside it.
  EXPECT_FALSE(Sim().CheckDropBall(cue, V(9.5f, 0.0f, 0.0f), &region));
  EXPECT_TRUE(Sim().CheckDropBall(cue, V(9.3f, 0.0f, 0.0f), &region));  // on its boundary
  EXPECT_FALSE(Sim().CheckDropBall(nullptr, V(0.0f, 0.0f, 0.0f), nullptr));
}

TEST_F(BallInHand, BallsOutOfPlayAreNoObstacle) {
  other->Potted(true);
  EXPECT_TRUE(Sim().CheckDropBall(cue, V(1.0f, 0.0f, 0.0f), nullptr));
  other->RemoveFromPool();
  EXPECT_TRUE(Sim().CheckDropBall(cue, V(1.0f, 0.0f, 0.0f), nullptr));
}

TEST_F(BallInHand, TheSearchPushesAWantedPointOutToTouchingDistance) {
  const struct {
    const char* name;
    Fix64Vec3 expect;
    uint64_t x;
    uint64_t z;
  } cases[] = {
      {"inside the other ball", V(1.2f, 0.25f, 0.3f), 0x000000018E00D64D, 0x00000000D5013EAD},
      {"beyond the rails", V(9.5f, 0.25f, -17.9f), 0x00000008CCCCD000, 0xFFFFFFEE80000000},
      // Exactly on the other ball's centre: one length unit toward the
      // middle of the table in x and z (x above 0 decreases, z = 0 increases).
      {"on the other ball's centre", V(1.0f, 0.25f, 0.0f), 0x0000000000000000, 0x0000000100000000},
  };
  for (const auto& c : cases) {
    Fix64Vec3 ok;
    EXPECT_TRUE(Sim().FindDroppablePos(cue, c.expect, ok, &region, 20)) << c.name;
    EXPECT_EQ(ok.x, Raw(U(c.x))) << c.name;
    EXPECT_EQ(ok.z, Raw(U(c.z))) << c.name;
    EXPECT_EQ(ok.y, c.expect.y) << c.name;  // the height is the wanted one
    EXPECT_TRUE(Sim().CheckDropBall(cue, Fix64Vec3(ok.x, Fix64::Zero, ok.z), nullptr)) << c.name;
  }
}

TEST_F(BallInHand, TheSearchFailsWithoutPassesOrRoom) {
  Fix64Vec3 ok;
  EXPECT_FALSE(Sim().FindDroppablePos(cue, V(1.2f, 0.0f, 0.3f), ok, &region, 0));
  EXPECT_EQ(ok, V(1.2f, 0.0f, 0.3f));
  // One pass that had to move the point: not known to be droppable yet.
  EXPECT_FALSE(Sim().FindDroppablePos(cue, V(1.0f, 0.0f, 0.0f), ok, &region, 1));
  EXPECT_EQ(ok, V(0.0f, 0.0f, 1.0f));
  // A region narrower than the ball.
  const FixRegion3 narrow(V(-0.4f, 0.0f, -5.0f), V(0.4f, 0.0f, 5.0f));
  EXPECT_FALSE(Sim().FindDroppablePos(cue, V(3.0f, 0.0f, 0.3f), ok, &narrow, 20));
  EXPECT_EQ(ok, V(3.0f, 0.0f, 0.3f));
  EXPECT_FALSE(Sim().FindDroppablePos(cue, V(3.0f, 0.0f, 0.3f), ok, nullptr, 20));
  EXPECT_FALSE(Sim().FindDroppablePos(nullptr, V(3.0f, 0.0f, 0.3f), ok, &region, 20));
}

// ---- through the ball-in-hand component ------------------------------------------------

class BallInHandComponent : public BallInHand {
 protected:
  void SetUp() override {
    BallInHand::SetUp();
    hand = Engine::SceneObject::Create("Hand")->AddComponent<HandleBallCarefully>();
  }
  HandleBallCarefully* hand = nullptr;
};

TEST_F(BallInHandComponent, TheDropTestShrinksTheRegionByTheRadius) {
  const Fix64 edge = Fix64(9.3f) - Fix64(0.5f);
  const struct {
    Fix64Vec3 centre;
    bool expected;
  } cases[] = {
      {Fix64Vec3(edge, Fix64::Zero, Fix64(-5)), true},                     // on the shrunken boundary
      {Fix64Vec3(edge + Fix64::FromRaw(1), Fix64::Zero, Fix64(-5)), false},  // one raw unit beyond
      {Fix64Vec3(Fix64::Zero, Fix64::FromRaw(1), Fix64(-5)), false},       // off the bed
      {V(1.5f, 0.0f, 0.0f), false},                                        // on the other ball
      {V(0.0f, 0.0f, -17.5f), true},
  };
  for (const auto& c : cases) EXPECT_EQ(hand->CheckDropBall(cue, c.centre), c.expected) << c.centre.ToString();
}

TEST_F(BallInHandComponent, ARegionNarrowerThanTheBallRefusesEveryDrop) {
  hand->SetConstraint(FixRegion3(V(-0.4f, 0.0f, -5.0f), V(0.4f, 0.0f, 5.0f)));
  EXPECT_EQ(hand->ConstraintMin(), V(-0.4f, 0.0f, -5.0f));  // the scene data follows
  EXPECT_FALSE(hand->CheckDropBall(cue, V(0.0f, 0.0f, 0.0f)));
  Fix64Vec3 ok;
  EXPECT_FALSE(hand->MoveUntilColli(cue, V(0.0f, 0.0f, -3.0f), V(0.0f, 0.0f, 3.0f), ok));
  EXPECT_EQ(ok, V(0.0f, 0.0f, 3.0f));
}

TEST_F(BallInHandComponent, TheSearchUsesTheWholeRegionAndTwentyPasses) {
  Fix64Vec3 ok;
  EXPECT_TRUE(hand->FindDroppablePos(cue, V(1.2f, 0.0f, 0.3f), ok));
  EXPECT_EQ(ok.x, Raw(U(0x000000018E00D64D)));
  EXPECT_EQ(ok.z, Raw(U(0x00000000D5013EAD)));
}

TEST_F(BallInHandComponent, MovingTowardABallStopsAtTouchingDistance) {
  Fix64Vec3 ok;
  // The way is free: the end point itself.
  EXPECT_TRUE(hand->MoveUntilColli(cue, V(-3.0f, 0.0f, -5.0f), V(-3.0f, 0.0f, 5.0f), ok));
  EXPECT_EQ(ok, V(-3.0f, 0.0f, 5.0f));
  // Toward the other ball's centre: the bisection closes in on the point at
  // distance 1 from it, far beyond the midpoint of the way.
  EXPECT_TRUE(hand->MoveUntilColli(cue, V(1.0f, 0.0f, -8.0f), V(1.0f, 0.0f, 0.0f), ok));
  EXPECT_EQ(ok.x, Fix64::One);
  EXPECT_LE(ok.z, Fix64(-1));
  EXPECT_GT(ok.z, Fix64(-1) - Fix64(0.0001f));
  EXPECT_TRUE(hand->CheckDropBall(cue, ok));
}

}  // namespace
