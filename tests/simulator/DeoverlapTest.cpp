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
#include "poolphysics/IBall.h"
#include "poolphysics/ICushion.h"
#include "poolphysics/PoolEngine.h"
#include "simulator/PhysicsSimulator.h"

namespace {

using namespace SimTest;
using Orvane::PoolPhysics::IBall;
using Orvane::PoolPhysics::ICushion;
using Orvane::PoolPhysics::PoolEngine;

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

// The pass against its plain form: every ball in play against every engine
// ball (itself included), then every ball in play below the cushion height
// against every cushion, through the simulator's pushes with no test of
// its own. Both forms start from the same placement; the raw positions of
// every ball afterwards must be equal.
class DeoverlapPassForms : public SimulatorTable {
 protected:
  struct Placement {
    int id;
    Fix64Vec3 position;
    Fix64Vec3 frameVelocity;  // zero: at rest
    bool inPlay = true;
  };
  void SetUp() override {
    LoadStandard();
    KeepOnly({1, 2, 3, 4, 5, 6});
  }
  void Put(const std::vector<Placement>& placements) {
    for (int id = 1; id <= 6; ++id) {
      Ball* ball = BallWithId(id);
      ball->Reset();
      ball->SetPosition(V(-6.0f + 2.0f * static_cast<float>(id), 0.0f, -14.0f));  // apart from every other
      ball->RefreshAABB();
      if (!ball->IsInGame()) ball->UnpotAndPutBallTo(ball->Position());
    }
    for (const Placement& p : placements) {
      Ball* ball = BallWithId(p.id);
      ball->SetPosition(p.position);
      if (p.frameVelocity != Fix64Vec3::Zeros) {
        ball->SetIsAwake(true);
        ball->SetVelocityInOneFrame(p.frameVelocity);
      }
      ball->RefreshAABB();
      if (!p.inPlay) {
        ball->RemoveFromPool();
        Sim().Engine().AddItem(ball);  // an engine ball out of play
      }
    }
  }
  std::vector<Fix64Vec3> Positions() {
    std::vector<Fix64Vec3> out;
    for (int id = 1; id <= 6; ++id) out.push_back(BallWithId(id)->Position());
    return out;
  }
  void PlainPass() {
    PoolEngine& engine = Sim().Engine();
    for (IBall* b1 : engine.Balls()) {
      if (!b1->IsInGame()) continue;
      for (IBall* b2 : engine.Balls()) Sim().DeoverlapBallBall(b1, b2);
    }
    const Fix64 height = Sim().CushionHeight();
    for (IBall* b : engine.Balls()) {
      if (!b->IsInGame() || b->Position().y > height) continue;
      b->RefreshAABB();
      for (ICushion* cushion : engine.Cushions()) Sim().DeoverlapBallCushion(b, cushion);
    }
  }
};

TEST_F(DeoverlapPassForms, TheFlatPassMovesEveryBallAsThePlainPass) {
  const Fix64Vec3 still = Fix64Vec3::Zeros;
  const struct {
    const char* name;
    std::vector<Placement> placements;
  } cases[] = {
      {"nothing_overlaps", {}},
      {"overlapping_pair_at_rest", {{1, V(0.0f, 0.0f, 0.0f), still}, {2, V(0.6f, 0.0f, 0.3f), still}}},
      {"touching_pair", {{1, V(0.0f, 0.0f, 0.0f), still}, {2, V(1.0f, 0.0f, 0.0f), still}}},
      {"touching_in_the_box_only", {{1, V(0.0f, 0.0f, 0.0f), still}, {2, V(0.8f, 0.0f, 0.8f), still}}},
      {"one_centre", {{1, V(2.0f, 0.0f, 1.0f), still}, {2, V(2.0f, 0.0f, 1.0f), still}}},
      {"chain_of_three",
       {{1, V(0.0f, 0.0f, 0.0f), still}, {2, V(0.8f, 0.0f, 0.0f), still}, {3, V(1.6f, 0.0f, 0.0f), still}}},
      {"diagonal_chain_of_four",
       {{1, V(0.0f, 0.0f, 0.0f), still},
        {2, V(0.7f, 0.0f, 0.7f), still},
        {3, V(1.4f, 0.0f, 1.3f), still},
        {4, V(2.1f, 0.0f, 2.0f), still}}},
      {"tight_cluster_of_six",
       {{1, V(0.0f, 0.0f, 5.0f), still},
        {2, V(0.45f, 0.0f, 5.8f), still},
        {3, V(-0.45f, 0.0f, 5.8f), still},
        {4, V(0.9f, 0.0f, 6.6f), still},
        {5, V(0.0f, 0.0f, 6.6f), still},
        {6, V(-0.9f, 0.0f, 6.6f), still}}},
      {"sunk_into_a_rail_against_a_ball", {{1, V(8.9f, 0.0f, 5.0f), still}, {2, V(8.2f, 0.0f, 5.3f), still}}},
      {"crossing_into_a_rail",
       {{1, V(8.9f, 0.0f, -3.0f), V(0.3f, 0.0f, 0.1f)}, {2, V(-8.95f, 0.0f, 2.0f), V(-0.2f, 0.0f, 0.0f)}}},
      {"in_a_corner", {{1, V(8.8f, 0.0f, 17.9f), still}, {2, V(-8.8f, 0.0f, -17.9f), V(-0.1f, 0.0f, -0.2f)}}},
      {"above_the_cushions", {{1, V(8.9f, 0.3f, 8.0f), still}, {2, V(8.6f, 0.0f, 8.2f), still}}},
      {"out_of_play_in_a_pair",
       {{1, V(0.0f, 0.0f, 0.0f), still, false}, {2, V(0.6f, 0.0f, 0.3f), still}, {3, V(1.2f, 0.0f, 0.5f), still}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Put(c.placements);
    PlainPass();
    const std::vector<Fix64Vec3> plain = Positions();
    Put(c.placements);
    Sim().DeoverlapModify().Deoverlap();
    const std::vector<Fix64Vec3> flat = Positions();
    for (std::size_t i = 0; i < plain.size(); ++i) {
      EXPECT_EQ(flat[i].x.RawValue(), plain[i].x.RawValue()) << "ball " << i + 1;
      EXPECT_EQ(flat[i].y.RawValue(), plain[i].y.RawValue()) << "ball " << i + 1;
      EXPECT_EQ(flat[i].z.RawValue(), plain[i].z.RawValue()) << "ball " << i + 1;
    }
  }
}

}  // namespace
