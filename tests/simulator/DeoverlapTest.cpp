// The end-of-frame de-overlap: two balls pushed apart, a ball pushed out of
// a cushion (stepped back along its path when it crossed into the cushion
// within the frame, then out of each segment or corner it sinks into), and
// the pass over an engine's balls and cushions. Golden raw values from
// tests/simulator/model/core_model.py.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "SimulatorTableFixture.h"
#include "engine/SceneObject.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Ball.h"
#include "poolphysics/Cushion.h"
#include "simulator/PhysicsSimulator.h"

namespace {

using namespace SimTest;

int64_t U(uint64_t raw) { return static_cast<int64_t>(raw); }
Fix64Vec3 R3(uint64_t x, uint64_t y, uint64_t z) { return {Raw(U(x)), Raw(U(y)), Raw(U(z))}; }

class Deoverlap : public SimulatorTable {
 protected:
  void SetUp() override {
    LoadStandard();
    KeepOnly({1, 2});
    a = BallWithId(1);
    b = BallWithId(2);
  }
  // A resting ball at p.
  static void Place(Ball* ball, const Fix64Vec3& p) {
    ball->Reset();
    ball->SetPosition(p);
    ball->RefreshAABB();
  }
  // A straight cushion along x through the origin, its normal +z.
  Cushion* Line() {
    Engine::SceneObject* object = Engine::SceneObject::Create("Line");
    Cushion* line = object->AddComponent<Cushion>(
        std::vector<Engine::Vector3>{Engine::Vector3(-5, 0, 0), Engine::Vector3(5, 0, 0)}, 9);
    return line;
  }
  Ball* a = nullptr;
  Ball* b = nullptr;
};

TEST_F(Deoverlap, OverlappingBallsEachMoveHalfTheOverlapAlongTheLineOfCentres) {
  Place(a, V(0.0f, 0.0f, 0.0f));
  Place(b, V(0.6f, 0.0f, 0.3f));
  EXPECT_TRUE(Sim().DeoverlapBallBall(a, b));
  EXPECT_EQ(a->Position(), R3(0xFFFFFFFFDA5035E8, 0, 0xFFFFFFFFED281AF4));
  EXPECT_EQ(b->Position(), R3(0x00000000BF496418, 0, 0x000000005FA4B20C));
  // The bounds follow.
  EXPECT_EQ(b->Bound()->Center(), b->Position());
}

TEST_F(Deoverlap, BallsOnOneCentreSeparateAlongX) {
  Place(a, V(2.0f, 0.0f, 1.0f));
  Place(b, V(2.0f, 0.0f, 1.0f));
  EXPECT_TRUE(Sim().DeoverlapBallBall(a, b));
  EXPECT_EQ(a->Position(), V(1.5f, 0.0f, 1.0f));
  EXPECT_EQ(b->Position(), V(2.5f, 0.0f, 1.0f));
}

TEST_F(Deoverlap, TouchingApartOrOneAndTheSameBallIsLeftAlone) {
  const struct {
    Fix64Vec3 p2;
  } cases[] = {{V(1.0f, 0.0f, 0.0f)},  // exactly touching: the test is strict
               {V(0.0f, 0.0f, 1.0f)},
               {V(0.8f, 0.0f, 0.8f)},  // inside the box test, outside the ball
               {V(3.0f, 0.0f, 0.0f)}};
  for (const auto& c : cases) {
    Place(a, V(0.0f, 0.0f, 0.0f));
    Place(b, c.p2);
    EXPECT_FALSE(Sim().DeoverlapBallBall(a, b));
    EXPECT_EQ(a->Position(), V(0.0f, 0.0f, 0.0f));
    EXPECT_EQ(b->Position(), c.p2);
  }
  EXPECT_FALSE(Sim().DeoverlapBallBall(a, a));
}

TEST_F(Deoverlap, ABallSunkIntoAStraightSegmentEndsJustClearOfIt) {
  Cushion* line = Line();
  Place(a, V(0.5f, 0.0f, 0.4f));  // 0.1 into the line, at rest: no swept contact
  EXPECT_TRUE(Sim().DeoverlapBallCushion(a, line));
  EXPECT_EQ(a->Position().x, Fix64(0.5f));
  EXPECT_EQ(a->Position().z, Raw(U(0x000000008147ADFF)));  // out by 0.105: 0.005 clear
}

TEST_F(Deoverlap, ABallBeyondASegmentsEndIsPushedOutOfTheCorner) {
  Cushion* line = Line();
  Place(a, V(5.3f, 0.0f, 0.2f));
  EXPECT_TRUE(Sim().DeoverlapBallCushion(a, line));
  EXPECT_EQ(a->Position(), R3(0x000000056BFCD1DD, 0, 0x0000000047FDDE50));
}

TEST_F(Deoverlap, ABallThatCrossedIntoTheCushionIsPutBackAlongItsPath) {
  Cushion* line = Line();
  const struct {
    float z;
    float vz;
    uint64_t expected;
  } cases[] = {
      {0.4f, -0.3f, 0x00000000828F5C2B},   // back to 95 per cent of its way to the contact
      {0.48f, -0.05f, 0x000000008147ADE6}, // a short way: nudged 0.025 along the normal
  };
  for (const auto& c : cases) {
    Place(a, V(0.0f, 0.0f, c.z));
    a->SetIsAwake(true);
    a->SetVelocityInOneFrame(V(0.0f, 0.0f, c.vz));
    a->RefreshAABB();
    EXPECT_TRUE(Sim().DeoverlapBallCushion(a, line));
    EXPECT_EQ(a->Position().z, Raw(U(c.expected))) << c.z;
    EXPECT_EQ(a->Position().x, Fix64::Zero);
  }
}

TEST_F(Deoverlap, ACushionWithASinglePointHasOnlyTheSweptCorrection) {
  Engine::SceneObject* object = Engine::SceneObject::Create("Post");
  Cushion* post = object->AddComponent<Cushion>(std::vector<Engine::Vector3>{Engine::Vector3(0, 0, 0)}, 9);
  Place(a, V(0.2f, 0.0f, 0.0f));  // sunk into the post, at rest
  EXPECT_TRUE(Sim().DeoverlapBallCushion(a, post));
  EXPECT_EQ(a->Position(), V(0.2f, 0.0f, 0.0f));
  // Bounds that do not meet.
  Place(a, V(3.0f, 0.0f, 0.0f));
  EXPECT_FALSE(Sim().DeoverlapBallCushion(a, post));
}

TEST_F(Deoverlap, ThePassPushesPairsOfTheEngineAndBallsInCushionsBelowTheHeightLimit) {
  Place(a, V(0.0f, 0.0f, 0.0f));
  Place(b, V(0.6f, 0.0f, 0.3f));
  Sim().DeoverlapModify().Deoverlap();
  // Both orders of the pair are visited; the second finds them apart.
  EXPECT_EQ(a->Position(), R3(0xFFFFFFFFDA5035E8, 0, 0xFFFFFFFFED281AF4));
  EXPECT_EQ(b->Position(), R3(0x00000000BF496418, 0, 0x000000005FA4B20C));

  // Ball 1 sunk 0.1 into the right side rail (its nose at x = 9.3): pushed
  // out; ball 2 the same but above the cushion height: left alone.
  Place(a, V(8.9f, 0.0f, 5.0f));
  Place(b, V(8.9f, 0.3f, 8.0f));
  Sim().DeoverlapModify().Deoverlap();
  EXPECT_LT(a->Position().x, Fix64(8.8f));
  EXPECT_GT(a->Position().x, Fix64(8.79f));
  EXPECT_EQ(b->Position(), V(8.9f, 0.3f, 8.0f));
}

TEST_F(Deoverlap, ABallOutOfPlayIsPushedOnlyAsTheOtherOfAPair) {
  Place(a, V(0.0f, 0.0f, 0.0f));
  Place(b, V(0.6f, 0.0f, 0.3f));
  a->RemoveFromPool();
  Sim().Engine().AddItem(a);  // an engine ball out of play
  Sim().DeoverlapModify().Deoverlap();
  // Ball 2 (in play) against ball 1 (out of play): pushed apart once, from
  // ball 2's side, which rounds one raw unit differently from the other order.
  EXPECT_EQ(b->Position(), R3(0x00000000BF496417, 0, 0x000000005FA4B20B));
  EXPECT_EQ(a->Position(), R3(0xFFFFFFFFDA5035E9, 0, 0xFFFFFFFFED281AF5));
}

}  // namespace
