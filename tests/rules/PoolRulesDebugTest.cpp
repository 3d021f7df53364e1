#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "rules/RulesTestScene.h"

namespace {

using namespace RulesTest;
using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using Orvane::PoolPhysics::Fix64PhysImpulse;
using Step = Orvane::Rules::Cycle::OrvaneGameCycleMgr::PhaseStep;

std::string PhaseName(PoolPhase p) { return std::string(Orvane::Rules::Cycle::ToString(p)); }

class DebugRulesWalk : public RulesScene {
 protected:
  // Runs frames and notes each phase change as "frame:Phase".
  std::vector<std::string> Walk(int frames) {
    std::vector<std::string> changes;
    PoolPhase last = rules->Cycle().CurrentPhase();
    changes.push_back("0:" + PhaseName(last));
    for (int f = 1; f <= frames; ++f) {
      Run(1);
      if (rules->Cycle().CurrentPhase() != last) {
        last = rules->Cycle().CurrentPhase();
        changes.push_back(std::to_string(f) + ":" + PhaseName(last));
      }
    }
    return changes;
  }
};

// With frames of a quarter second: a phase without tasks takes a step to
// enter (PreStart), its waits count from its first Phase step, and the path
// taken in the finishing step enters the next phase one step later.
TEST_F(DebugRulesWalk, WalksTheTurnsOnTheScriptedClockAndLogsThePhases) {
  std::vector<std::string> turns;
  rules->SetTurnView([&turns](const std::string& text) {
    if (turns.empty() || turns.back() != text) turns.push_back(text);
  });
  rules->InitGame({}, nullptr);
  const std::vector<std::string> expected = {
      "0:GameInit",     // 2 s from frame 2: finished in frame 10
      "11:ChangeTurn",  // the turn counter goes up in frame 13
      "14:TurnBegining",
      "25:Aim",          // 30 s from frame 27: time up in frame 147
      "148:TurnEnding",  // settling from frame 150 to frame 158
      "159:ChangeTurn",
      "162:TurnBegining",
      "173:Aim",
  };
  EXPECT_EQ(Walk(200), expected);
  EXPECT_EQ(RuleLines(), (std::vector<std::string>{"[Rule] Pool init", "[Rule] Turn Begin", "[Rule] Player Turn",
                                                    "[Rule] Settle Turn", "[Rule] Turn Begin", "[Rule] Player Turn"}));
  EXPECT_EQ(turns, (std::vector<std::string>{"T0", "T1", "T2"}));
  // The injection's note on the missing snapshot is an information line of
  // the SDK's log, which writes none.
  EXPECT_FALSE(log.Contains("[PoolRules]"));
  EXPECT_EQ(rules->GameTurn(), 2);
  // The strike-reset schedule joined the cycle once.
  ASSERT_EQ(rules->Schedules().size(), 1u);
  EXPECT_EQ(rules->Schedules()[0], rules->StrikeMonoPowerModifier());
}

TEST_F(DebugRulesWalk, TheCountDownShowsTheTimeLeft) {
  std::vector<std::string> shown;
  rules->SetCountDown([&shown](const std::string& text) { shown.push_back(text); });
  rules->InitGame({}, nullptr);
  Run(10);
  // Frame 1 enters GameInit with the time left from creation; frames 2 to 10 count 2 s down.
  EXPECT_EQ(shown, (std::vector<std::string>{"1.0", "1.8", "1.5", "1.3", "1.0", "0.8", "0.5", "0.3", "0.0",
                                             "-0.3"}));
}

struct FormatCase {
  float value;
  const char* text;
};

TEST(PoolRulesDebugFormatTest, RemainsIsShownWithOneDecimalRoundedHalfAwayFromZero) {
  const FormatCase cases[] = {{30.0f, "30.0"}, {1.75f, "1.8"}, {0.25f, "0.3"}, {0.04f, "0.0"},
                              {-0.25f, "-0.3"}, {-0.04f, "-0.0"}, {0.05f, "0.1"}};
  for (const FormatCase& c : cases) EXPECT_EQ(PoolRulesDebug::FormatRemains(c.value), c.text) << c.value;
}

// The strike walk: the order is taken in the aiming step, the strike-reset
// schedule runs before the strike, and the phases after it start their own
// waits.
TEST_F(DebugRulesWalk, AStrikeOrderInTheAimingStepIsTakenWithinTheCall) {
  FakeTableSimulator simulator;
  simulator.awakeAnswers = 3;
  rules->SetTableSimulator(&simulator);
  rules->InitGame({}, nullptr);
  ASSERT_LT(RunUntilInPhase(PoolPhase::Aim), 400);
  Run(2);
  ASSERT_TRUE(rules->CanStrike());

  const Fix64PhysImpulse order(Fix64Vec3(Fix64(0), Fix64(0), Fix64(5)), Fix64Vec3(Fix64(1), Fix64(2), Fix64(3)));
  ASSERT_TRUE(rules->OrderStrike(order));
  // The strike path was taken inside the call.
  ASSERT_NE(rules->Cycle().TriggeredPath(), nullptr);
  EXPECT_EQ(rules->Cycle().TriggeredPath()->name, "Strike cue");
  EXPECT_EQ(rules->Cycle().CurrentStep(), Step::PostStart);
  EXPECT_EQ(rules->StrikeImpulse(), order);
  EXPECT_FALSE(rules->CanStrike());
  EXPECT_FALSE(rules->OrderStrike(order));  // a second order is refused

  Run(1);  // PostStart: into Strike
  EXPECT_EQ(rules->Cycle().CurrentPhase(), PoolPhase::Strike);
  EXPECT_FALSE(rules->CanStrike());
  Run(1);  // Strike's PreStart: the reset schedule completes at its first step
  EXPECT_EQ(rules->StrikeImpulse(), Fix64PhysImpulse(Fix64Vec3(Fix64(0), Fix64(0), Fix64(80)), Fix64Vec3::Zeros));
  Ball* cue = BallWithId(0);
  EXPECT_EQ(cue->LinearVelocity(), Fix64Vec3::Zeros);
  Run(1);  // Strike's Phase: the cue ball is struck and the path to Rolling taken
  EXPECT_EQ(cue->LinearVelocity(), Fix64Vec3(Fix64(0), Fix64(0), Fix64(80)));
  EXPECT_EQ(cue->AngularVelocity(), Fix64Vec3::Zeros);
  EXPECT_TRUE(cue->IsAwake());
  EXPECT_FALSE(rules->hasStrikeOrder);
  EXPECT_TRUE(rules->strikeComplete);

  ASSERT_LT(RunUntilInPhase(PoolPhase::Parse), 30);
  EXPECT_EQ(simulator.restQuestions, 4);  // three times awake, then at rest
  ASSERT_LT(RunUntilInPhase(PoolPhase::ChangeTurn), 30);
  EXPECT_EQ(RuleLines(), (std::vector<std::string>{"[Rule] Pool init", "[Rule] Turn Begin", "[Rule] Player Turn",
                                                    "[Debug Rule] Reset strike power", "[Rule] Parse",
                                                    "[Rule] Settle Turn"}));
}

TEST_F(DebugRulesWalk, StrikeOrdersOutsideTheAimingPhaseAreRefused) {
  const Fix64PhysImpulse order(Fix64Vec3::UnitZ, Fix64Vec3::Zeros);
  EXPECT_FALSE(rules->OrderStrike(order));  // idle cycle
  rules->InitGame({}, nullptr);
  Run(3);
  EXPECT_FALSE(rules->OrderStrike(order));  // GameInit
  ASSERT_LT(RunUntilInPhase(PoolPhase::Aim), 400);
  // Time up: the path out of the aiming phase is taken, and an order that
  // came now would only strike in a later turn.
  rules->timeUp = true;
  Run(1);
  EXPECT_EQ(rules->Cycle().CurrentPhase(), PoolPhase::Aim);
  EXPECT_EQ(rules->Cycle().CurrentStep(), Step::PostStart);
  EXPECT_FALSE(rules->CanStrike());
  EXPECT_FALSE(rules->OrderStrike(order));
  EXPECT_FALSE(rules->hasStrikeOrder);
}

TEST_F(DebugRulesWalk, NoStrikeOrderWithoutACueStriker) {
  table.striker->GetSceneObject()->Destroy();
  Run(1);
  rules->InitGame({}, nullptr);
  ASSERT_LT(RunUntilInPhase(PoolPhase::Aim), 400);
  EXPECT_EQ(rules->Striker(), nullptr);
  EXPECT_FALSE(rules->CanStrike());
  EXPECT_FALSE(rules->OrderStrike(Fix64PhysImpulse(Fix64Vec3::UnitZ, Fix64Vec3::Zeros)));
}

TEST_F(DebugRulesWalk, WithPauseRuleNoPhaseAdvancesButAStrikeOrderStillStepsOnce) {
  rules->InitGame({}, nullptr);
  ASSERT_LT(RunUntilInPhase(PoolPhase::Aim), 400);
  rules->SetPauseRule(true);
  const float remains = rules->Remains();
  Run(200);
  EXPECT_EQ(rules->Cycle().CurrentPhase(), PoolPhase::Aim);
  EXPECT_EQ(rules->Remains(), remains);
  ASSERT_TRUE(rules->OrderStrike(Fix64PhysImpulse(Fix64Vec3::UnitZ, Fix64Vec3::Zeros)));
  EXPECT_EQ(rules->Cycle().CurrentStep(), Step::PostStart);
  Run(10);
  EXPECT_EQ(rules->Cycle().CurrentStep(), Step::PostStart);
  rules->SetPauseRule(false);
  Run(1);
  EXPECT_EQ(rules->Cycle().CurrentPhase(), PoolPhase::Strike);
}

struct ForceCase {
  const char* name;
  PoolPhase setIn;       // the phase whose Phase step the walk reaches first
  int framesAfter;       // frames run there before the flag is set
  PoolPhase brokenFrom;  // the phase EventBreakGame carries
};

class ForceGameOverTest : public DebugRulesWalk, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceGameOverTest, TheForcedPathIsTakenAtTheFirstFreePhaseStep) {
  const ForceCase& c = GetParam();
  std::vector<PoolPhase> broken;
  rules->EventBreakGame.Add(nullptr, [&broken](PoolPhase p) { broken.push_back(p); });
  rules->InitGame({}, nullptr);
  ASSERT_LT(RunUntilInPhase(c.setIn), 400);
  Run(c.framesAfter);
  rules->ForceToGameOver();
  ASSERT_LT(RunUntilInPhase(PoolPhase::GameOver, 40), 40);
  EXPECT_EQ(broken, std::vector<PoolPhase>{c.brokenFrom});
  Run(5);  // GameOver is terminal
  EXPECT_EQ(rules->Cycle().CurrentPhase(), PoolPhase::GameOver);
  EXPECT_EQ(RuleLines().back(), "[Rule] GameOver");
  // The forced game over stays for the life of the component.
  rules->InitGame({}, nullptr);
  ASSERT_LT(RunUntilInPhase(PoolPhase::GameOver, 10), 10);
  EXPECT_EQ(broken, (std::vector<PoolPhase>{c.brokenFrom, PoolPhase::GameInit}));
}

INSTANTIATE_TEST_SUITE_P(
    Phases, ForceGameOverTest,
    ::testing::Values(ForceCase{"WhileAiming", PoolPhase::Aim, 3, PoolPhase::Aim},
                      ForceCase{"DuringGameInit", PoolPhase::GameInit, 1, PoolPhase::GameInit},
                      // ChangeTurn's first path always holds: the forced game
                      // over happens in the next phase.
                      ForceCase{"InChangeTurn", PoolPhase::ChangeTurn, 0, PoolPhase::TurnBegining}),
    [](const ::testing::TestParamInfo<ForceCase>& p) { return std::string(p.param.name); });

TEST_F(DebugRulesWalk, SuddenlyGameOverRestartsInGameOverAtOnce) {
  rules->InitGame({}, nullptr);
  ASSERT_LT(RunUntilInPhase(PoolPhase::TurnBegining), 400);
  rules->SuddenlyGameOver();
  EXPECT_EQ(rules->Cycle().CurrentPhase(), PoolPhase::GameOver);
  Run(2);
  EXPECT_EQ(RuleLines().back(), "[Rule] GameOver");
}

}  // namespace
