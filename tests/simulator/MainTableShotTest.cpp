// Shots on the main table of a table scene, driven by the simulator's fixed
// step with every response, modifier, the scripted break and the de-overlap:
// a ball potted during the solve still raises the pot check and the pot
// events although it leaves the engine at once; a cue ball rebounds from a
// rail and drops into a pocket with that pocket's event; the break plays to
// rest with every potted ball out of the simulator and every other ball
// inside the cushions.

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "SimulatorTableFixture.h"
#include "TableInvariants.h"
#include "engine/SceneObject.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Ball.h"
#include "poolphysics/BallCushionModifier.h"
#include "poolphysics/PoolEngine.h"
#include "simulator/GhostBall.h"
#include "simulator/PhysicsSimulator.h"

namespace {

using namespace SimTest;
using Orvane::PoolPhysics::BallCushionModifier;
using Orvane::PoolPhysics::GhostBall;
using Orvane::PoolPhysics::IBall;
using Orvane::PoolPhysics::ICushion;
using Orvane::PoolPhysics::IPocket;
using Orvane::PoolPhysics::PoolEngine;

struct PotEvent {
  int ball;
  int pocket;
  int step;
  bool ballStillInEngine;
};

class CushionHits : public BallCushionModifier {
 public:
  void OnCollidingModifier(IBall*, ICushion*, Fix64Vec3&) override {}
  void WaitForCollidingModifier(IBall* ball, ICushion* cushion, Fix64Vec3& n) override {
    hits.push_back({ball->BallID(), cushion->ColliIndex(), step != nullptr ? *step : 0, ball->TimeFactor(),
                    ball->LinearVelocity(), ball->LinearVelocity() + ball->LinearImpulse(), n});
  }
  struct Hit {
    int ball;
    int cushion;
    int step;
    Fix64 time;
    Fix64Vec3 before;
    Fix64Vec3 after;
    Fix64Vec3 normal;
  };
  std::vector<Hit> hits;
  const int* step = nullptr;
};

class MainTable : public SimulatorTable {
 protected:
  void SetUp() override {
    LoadStandard();
    for (Pocket* pocket : Sim().GetPockets()) {
      pocket->EventOnPot().Add(this, [this](IBall* ball, IPocket* into) {
        pocketEvents.push_back({ball->BallID(), into->ColliIndex(), step, InEngine(ball)});
      });
    }
    Sim().Engine().SetOnPot([this](IBall* ball, IPocket* into) {
      potChecks.push_back({ball->BallID(), into->ColliIndex(), step, InEngine(ball)});
    });
    PhysicsSimulator::onBallInPocketCollide.Add(this, [this]() { ++inPocketSignals; });
  }
  void TearDown() override {
    PhysicsSimulator::onBallInPocketCollide.Remove(this);
    SimulatorTable::TearDown();
  }
  bool InEngine(IBall* ball) const {
    for (IBall* b : simulator_->Engine().Balls()) {
      if (b == ball) return true;
    }
    return false;
  }
  int PlayCounted(int limit) {
    int steps = 0;
    while (steps < limit) {
      ++step;
      Step();
      ++steps;
      if (Sim().IsAllBallsSleeping()) break;
    }
    return steps;
  }

  std::vector<PotEvent> pocketEvents;
  std::vector<PotEvent> potChecks;
  int inPocketSignals = 0;
  int step = 0;
};

TEST_F(MainTable, ABallPottedDuringTheSolveStillRaisesThePotCheckAndEvents) {
  KeepOnly({0});
  Ball* cue = BallWithId(0);
  Pocket* side = Sim().GetPockets()[1];  // the right side pocket, (10.2, 0, 0)
  // From (5, 0, 0) straight into the side pocket.
  cue->SetPosition(V(5.0f, 0.0f, 0.0f));
  cue->RefreshAABB();
  cue->SetLinearVelocity(V(20.0f, 0.0f, 0.0f));
  const int steps = PlayCounted(200);
  EXPECT_LT(steps, 200);
  // The pocket's event, then (during the same contact, after the ball has
  // already left the engine) the engine's pot check.
  ASSERT_EQ(pocketEvents.size(), 1u);
  EXPECT_EQ(pocketEvents[0].ball, 0);
  EXPECT_EQ(pocketEvents[0].pocket, 1);
  EXPECT_TRUE(pocketEvents[0].ballStillInEngine);
  ASSERT_EQ(potChecks.size(), 1u);
  EXPECT_EQ(potChecks[0].ball, 0);
  EXPECT_EQ(potChecks[0].pocket, 1);
  EXPECT_EQ(potChecks[0].step, pocketEvents[0].step);
  EXPECT_FALSE(potChecks[0].ballStillInEngine);
  EXPECT_EQ(inPocketSignals, 1);
  // The ball is out of the simulation and out of sight, recorded with its pocket.
  EXPECT_TRUE(cue->IsPotted());
  EXPECT_FALSE(cue->UseFixPhys());
  EXPECT_FALSE(Sim().IsRegisteredBall(cue));
  EXPECT_FALSE(InEngine(cue));
  EXPECT_FALSE(cue->GetSceneObject()->ActiveSelf());
  ASSERT_NE(Sim().BeingPottedBalls().Find(cue), nullptr);
  EXPECT_EQ(*Sim().BeingPottedBalls().Find(cue), side);
  Sim().MakeBallInStorage(cue);
  EXPECT_EQ(Sim().BeingPottedBalls().Find(cue), nullptr);
}

TEST_F(MainTable, ABodyTheSimulatorDoesNotHoldStaysInItsEngineUntilItsNextStep) {
  KeepOnly({0});
  Ball* cue = BallWithId(0);
  cue->SetPosition(V(5.0f, 0.0f, 0.0f));
  cue->SetLinearVelocity(V(20.0f, 0.0f, 0.0f));
  // A private engine over the table's cushions and pockets with the
  // simulator's response, holding a ghost of the cue ball.
  PoolEngine engine;
  engine.SetSpatialHashRegion(Sim().Engine());
  engine.SetSortingRule(&PhysicsSimulator::SortingRule);
  engine.SetInjectSolveColliding([this](IPhysicsObject* m, IPhysicsObject* v, Fix64& t, Fix64Vec3& n) {
    Sim().SingleCollisionSolve(m, v, t, n);
  });
  engine.AddItem(Sim().GetCushions());
  engine.AddItem(Sim().GetPockets());
  GhostBall* ghost = GhostBall::GetGhostFrom(cue, nullptr);
  engine.AddItem(static_cast<IPhysicsObject*>(ghost));
  auto count = [&engine]() {
    int n = 0;
    for (IBall* b : engine.Balls()) n += b != nullptr ? 1 : 0;
    return n;
  };
  int steps = 0;
  while (!ghost->IsPotted() && steps < 200) {
    engine.PushOneFrame();
    ++steps;
  }
  ASSERT_TRUE(ghost->IsPotted());
  EXPECT_EQ(count(), 1);
  EXPECT_EQ(inPocketSignals, 0);  // not a table ball
  EXPECT_EQ(pocketEvents.size(), 0u);  // nor does the pocket report it
  engine.PushOneFrame();
  EXPECT_EQ(count(), 0);
  // The table itself never moved.
  EXPECT_TRUE(Sim().IsRegisteredBall(cue));
  Sim().ClearPocketCorrections();
  EXPECT_EQ(Sim().BeingPottedBalls().Count(), 0);
  ghost->Release();
}

// Golden raw values of the rail contact from tests/simulator/model/core_model.py
// (the ball's friction steps of the table bodies' model, then the rail's
// response).
TEST_F(MainTable, ACueBallReboundsFromARailAndDropsIntoTheOppositeSidePocket) {
  KeepOnly({0});
  CushionHits cushions;
  cushions.step = &step;
  cushions.Install(&Sim().Engine());
  Ball* cue = BallWithId(0);  // on the head string, (0, 0, -9)
  table_.striker->Strike(Fix64(45), V(42.8f, 0.0f, 13.9f), Fix64::Zero, FixedMath::Fix64Vec2());
  const int steps = PlayCounted(600);
  EXPECT_LT(steps, 600);
  ASSERT_GE(cushions.hits.size(), 1u);
  const CushionHits::Hit& hit = cushions.hits.front();
  EXPECT_EQ(hit.cushion, 2);  // the right head side rail
  EXPECT_EQ(hit.step, 15);
  EXPECT_EQ(hit.time, Raw(0x0000000021A51579));
  EXPECT_EQ(hit.normal, Fix64Vec3(Fix64(-1), Fix64::Zero, Fix64::Zero));
  EXPECT_EQ(hit.before, Fix64Vec3(Raw(0x000000212803445A), Fix64::Zero, Raw(0x0000000AC49EF5EB)));
  // The normal velocity turned back (86 per cent of it kept at this speed),
  // the side spin lifting it; still running up the table.
  EXPECT_EQ(hit.after, Fix64Vec3(Raw(static_cast<int64_t>(0xFFFFFFE37C4F1C96)), Raw(0x00000002378AB9AB),
                                 Raw(0x0000000942B1AA6B)));
  ASSERT_EQ(pocketEvents.size(), 1u);
  EXPECT_EQ(pocketEvents[0].ball, 0);
  EXPECT_EQ(pocketEvents[0].pocket, 4);  // the left side pocket
  EXPECT_EQ(potChecks.size(), 1u);
  EXPECT_EQ(inPocketSignals, 1);
  EXPECT_FALSE(Sim().IsRegisteredBall(cue));
  EXPECT_TRUE(Sim().GetBalls().empty());
  cushions.Uninstall();
}

// The break from the head string at several powers, on the rack of the
// table file.
class MainTableBreak : public MainTable, public ::testing::WithParamInterface<int> {};

TEST_P(MainTableBreak, PlaysToRestWithEveryPotOnceAndEveryOtherBallInsideTheCushions) {
  ASSERT_TRUE(Sim().firstCollision());
  table_.striker->Strike(Fix64(GetParam()), V(0.0f, 0.0f, 1.0f), Fix64::Zero, FixedMath::Fix64Vec2());
  const int steps = PlayCounted(5000);
  EXPECT_LT(steps, 5000);
  EXPECT_TRUE(Sim().IsAllBallsSleeping());
  EXPECT_FALSE(Sim().firstCollision());  // the spread happened
  std::map<int, int> pots;
  for (const PotEvent& e : pocketEvents) ++pots[e.ball];
  EXPECT_EQ(potChecks.size(), pocketEvents.size());
  EXPECT_EQ(inPocketSignals, static_cast<int>(pocketEvents.size()));
  for (Ball* ball : table_.balls) {
    SCOPED_TRACE(ball->BallID());
    if (ball->IsPotted()) {
      EXPECT_EQ(pots[ball->BallID()], 1);
      EXPECT_FALSE(Sim().IsRegisteredBall(ball));
      EXPECT_FALSE(InEngine(ball));
    } else {
      EXPECT_TRUE(ball->IsSleep());
      EXPECT_EQ(pots[ball->BallID()], 0);
      EXPECT_TRUE(Sim().IsRegisteredBall(ball));
      EXPECT_EQ(OutsideTheCushions(ball->Position(), Sim().GetCushions()), "");
    }
  }
  EXPECT_EQ(Sim().GetBalls().size() + pocketEvents.size(), 16u);
}

INSTANTIATE_TEST_SUITE_P(Powers, MainTableBreak, ::testing::Values(30, 60, 80, 100));

}  // namespace
