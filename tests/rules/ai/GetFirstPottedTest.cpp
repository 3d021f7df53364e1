// The first-pot finder: it waits for the scene's simulator and cue striker,
// replays each strike on its own mirror table, SpeedUpFactor steps per
// display frame, and reports the first ball to touch a pocket, which is the
// real table's first pot.

#include <gtest/gtest.h>

#include <string>

#include "AiTestTable.h"
#include "engine/SceneObject.h"
#include "rules/GetFirstPotted.h"

namespace {

using namespace AiTest;
using Orvane::Rules::GetFirstPotted;
using ShotRunner::Shot;

class FirstPot : public AiTable {
 protected:
  void SetUp() override {
    AiTable::SetUp();
    finder = Engine::SceneObject::Create("FirstPot")->AddComponent<GetFirstPotted>();
    finder->EventFindPotted().Add(
        this, [this](Orvane::PoolPhysics::IBall*, Orvane::PoolPhysics::IPocket*) { ++found; });
  }
  void TearDown() override {
    finder = nullptr;
    AiTable::TearDown();
  }
  // Steps until the replay ends (at most limit frames); the most mirror
  // frames any one display frame ran.
  int StepWhileSearching(int limit = 2000) {
    int most = 0;
    for (int i = 0; i < limit && finder->IsSearchingPot(); ++i) {
      const int before = finder->Mirror()->FrameNow();
      table->Step();
      if (finder->IsSearchingPot() || finder->Mirror()->FrameNow() > before) {
        most = std::max(most, finder->Mirror()->FrameNow() - before);
      }
    }
    return most;
  }

  GetFirstPotted* finder = nullptr;
  int found = 0;
};

TEST_F(FirstPot, ItPredictsTheFirstPotOfTheBreakAtTwentyStepsAFrame) {
  EXPECT_FALSE(finder->IsAvailable());
  table->Step();
  ASSERT_TRUE(finder->IsAvailable());
  EXPECT_EQ(finder->SpeedUpFactor(), 20);

  Shot breakShot;
  table->Rack(breakShot.cue, breakShot.armBreak);
  table->Strike(breakShot);
  EXPECT_TRUE(finder->IsSearchingPot());
  const int most = StepWhileSearching();
  EXPECT_FALSE(finder->IsSearchingPot());
  EXPECT_LE(most, 20);
  EXPECT_EQ(most, 20);
  ASSERT_NE(finder->LastResultBall(), nullptr);
  ASSERT_NE(finder->LastResultPocket(), nullptr);
  EXPECT_GE(found, 1);
  const int ball = finder->LastResultBall()->BallID();
  const int pocket = finder->LastResultPocket()->ColliIndex();
  EXPECT_TRUE(log.Contains("[FindPot] ball#" + std::to_string(ball) + ", Orvane.PoolPhysics.Pocket#" +
                           std::to_string(pocket)));

  // The real table drops that ball into that pocket first.
  for (int i = 0; i < 3000 && !table->Simulator().IsAllBallsSleeping(); ++i) table->Step();
  ASSERT_FALSE(table->Pots().empty());
  EXPECT_EQ(table->Pots().front().ball, ball);
  EXPECT_EQ(table->Pots().front().pocket, pocket);
}

TEST_F(FirstPot, AStrikeThatPotsNothingLeavesTheResultEmpty) {
  table->Step();
  Shot soft;
  soft.speed = Fix64(6);
  soft.direction = Fix64Vec3(-1.0f, 0.0f, -1.0f);
  soft.armBreak = false;
  table->Rack(soft.cue, false);
  table->Strike(soft);
  StepWhileSearching();
  EXPECT_FALSE(finder->IsSearchingPot());
  EXPECT_EQ(finder->LastResultBall(), nullptr);
  EXPECT_EQ(finder->LastResultPocket(), nullptr);
  EXPECT_EQ(found, 0);
  EXPECT_TRUE(finder->Mirror()->InSteadyState());  // the replay ran to rest
}

TEST_F(FirstPot, ANewStrikeStartsTheReplayOverAndTheFactorSetsItsPace) {
  table->Step();
  finder->SetSpeedUpFactor(5);
  Shot breakShot;
  table->Rack(breakShot.cue, breakShot.armBreak);
  table->Strike(breakShot);
  table->Step();
  table->Step();
  EXPECT_EQ(finder->Mirror()->FrameNow(), 10);
  // The cue ball struck again from where it now is: the mirror restarts.
  table->Table().striker->Strike(Fix64(80), Fix64Vec3::UnitZ, Fix64::Zero, FixedMath::Fix64Vec2::Zeros);
  EXPECT_EQ(finder->Mirror()->FrameNow(), 0);
  EXPECT_TRUE(finder->IsSearchingPot());
  EXPECT_EQ(StepWhileSearching(), 5);
}

}  // namespace

