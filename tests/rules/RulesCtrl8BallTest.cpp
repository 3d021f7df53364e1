#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/TableLayout.h"
#include "poolphysics/TableSceneBuilder.h"
#include "rules/Pool8BallGameStates.h"
#include "rules/PoolPlayer8BallAI.h"
#include "rules/PoolRules8Ball.h"
#include "rules/PoolRulesCtrl.h"
#include "rules/RulesTestScene.h"

namespace {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using Orvane::PoolPhysics::Ball;
using Orvane::PoolPhysics::Fix64PhysImpulse;
using Orvane::PoolPhysics::TableLayout;
using Orvane::PoolPhysics::TableSceneBuilder;
using Orvane::Rules::Pool8BallGameStates;
using Orvane::Rules::Pool8BallPlayerSetting;
using Orvane::Rules::PlayerType;
using Orvane::Rules::PoolPlayer;
using Orvane::Rules::PoolRules8Ball;
using Orvane::Rules::PoolRulesBase;
using Orvane::Rules::PoolRulesCtrl;
using Orvane::Rules::Cycle::PoolPhase;
using Phase = PoolRules8Ball::PlayerPhase;
using Step = Orvane::Rules::Cycle::OrvaneGameCycleMgr::PhaseStep;
using Verdict = PoolRules8Ball::Parse8BallResult;

// The 8-ball rules on the standard table, driven through the scripted
// simulator seam: contacts are raised on the seam's engine by the test. The
// host's turn check is noted too and, unless allowInCheck is cleared, lets
// the turn begin at once.
class Rules8Fake : public RulesTest::FakeGameScene<PoolRules8Ball, PoolRules8Ball::Parse8BallResult> {
 protected:
  void SetUp() override {
    FakeGameScene::SetUp();
    if (HasFatalFailure()) return;
    ctrl->EventBeforeTurnBeginChk.Add(this, [this](PoolRulesBase*, int t, int p, PoolPlayer*, std::any) {
      Note("check", t, p);
      if (allowInCheck) ctrl->CanBeginTurn = true;
    });
  }
  void TearDown() override {
    ctrl->EventBeforeTurnBeginChk.Remove(this);
    FakeGameScene::TearDown();
  }
  void Start(std::optional<std::array<Phase, 2>> phases = std::nullopt, int32_t seed = 3) {
    Pool8BallGameStates s;
    s.SetRandomSeed(seed);
    if (phases) s.SetPlayerPhases(*phases);
    rules->InitGame({}, &s);
  }
  bool allowInCheck = true;
};

TEST_F(Rules8Fake, ANewMatchBreaksOnTheSeedsRackWithTheSpreadArmed) {
  Start();
  EXPECT_LT(RunUntilAim(), 100);
  EXPECT_EQ(rules->PlayerPhases()[0], Phase::Break);
  EXPECT_EQ(rules->PlayerPhases()[1], Phase::Break);
  EXPECT_TRUE(fake.firstCollision);
  Orvane::Rules::PoolRulesPatternGenerator::BallPosMap rack;
  Orvane::Rules::PoolRulesPatternGenerator::Generate8BallPattern(rack, 3, Orvane::PoolPhysics::PhysicsConstants::DEFAULT_RADIUS,
                                                                rules->FootPoint());
  for (const auto& [id, p] : rack) {
    EXPECT_EQ(BallWithId(id)->Position(), Fix64Vec3(p.x, Fix64::Zero, p.z)) << id;
  }
  EXPECT_EQ(rules->CueBall(), BallWithId(0));
  EXPECT_EQ(rules->BallsInPool().Count(), 16);
  // Without any order required the cycle does not wait: no check event.
  EXPECT_EQ(events, (std::vector<std::string>{"start t0 p0", "begin t1 p0"}));
}

// Break turns: NoHit re-breaks on the same rack by the other player; the
// black re-breaks on the seed plus one by the same player; a pot and no foul
// opens the table for the breaker.
TEST_F(Rules8Fake, BreakVerdictsSettleTheSeedAndThePhases) {
  Start();
  RunUntilAim();
  Shot({}, {});
  EXPECT_TRUE(Last().Rebreak);
  EXPECT_EQ(rules->RandomSeed(), 3);
  EXPECT_EQ(rules->CurrentPlayerTurn(), 1);
  Shot({{0, 1}}, {8});
  EXPECT_EQ(rules->RandomSeed(), 4);
  EXPECT_EQ(rules->CurrentPlayerTurn(), 1);
  EXPECT_EQ(rules->PlayerPhases()[1], Phase::Break);
  EXPECT_TRUE(BallWithId(8)->IsInGame());  // back on the new rack
  Shot({{0, 1}}, {3});
  EXPECT_EQ(rules->CurrentPlayerTurn(), 1);
  EXPECT_EQ(rules->PlayerPhases()[0], Phase::UnSelected);
  EXPECT_EQ(rules->PlayerPhases()[1], Phase::UnSelected);
  EXPECT_FALSE(fake.firstCollision);
  // Open table: a stripe then the cue ball drop: stripes for the shooter,
  // solids and the ball in hand for the other.
  Shot({{0, 1}}, {10, 0});
  EXPECT_EQ(rules->PlayerPhases()[1], Phase::SelectStripe);
  EXPECT_EQ(rules->PlayerPhases()[0], Phase::SelectSolid);
  EXPECT_EQ(rules->CurrentPlayerTurn(), 0);
  EXPECT_TRUE(BallWithId(0)->IsInGame());  // the cue ball is back
}

TEST_F(Rules8Fake, MatchPointWinAndTheEventOrder) {
  Start(std::array<Phase, 2>{Phase::MatchPoint, Phase::SelectStripe});
  RunUntilAim();
  Shot({{0, 8}}, {8});
  Frames(2, kFrame);
  EXPECT_EQ(rules->Cycle().CurrentPhase(), PoolPhase::GameOver);
  EXPECT_EQ(rules->WinPlayerSide(), 0);
  EXPECT_TRUE(Last().Has(PoolRules8Ball::ResultFeature::HitBlack));
  EXPECT_EQ(events, (std::vector<std::string>{"start t0 p0", "begin t1 p0", "strike t1 p0", "end t1 p0", "over w0"}));
}

TEST_F(Rules8Fake, SelectSolidWithoutSolidsBeginsInMatchPoint) {
  Start(std::array<Phase, 2>{Phase::SelectSolid, Phase::SelectStripe});
  for (int id = 1; id <= 7; ++id) rules->BallsInPool().Remove(BallWithId(id));
  RunUntilAim();
  EXPECT_EQ(rules->PlayerPhases()[0], Phase::MatchPoint);
}

TEST_F(Rules8Fake, BeginTurnOrderDiscardsAnEarlyPermission) {
  ctrl->RequireBeginTurnOrder = true;
  allowInCheck = false;
  ctrl->CanBeginTurn = true;  // before the wait: discarded
  Start();
  Frames(30, kFrame);
  EXPECT_EQ(rules->Cycle().CurrentPhase(), PoolPhase::ChangeTurn);
  EXPECT_EQ(events, (std::vector<std::string>{"start t0 p0", "check t0 p0"}));
  ctrl->CanBeginTurn = true;
  EXPECT_LT(RunUntilAim(), 100);
  EXPECT_FALSE(ctrl->CanBeginTurn);
  EXPECT_EQ(events.back(), "begin t1 p0");
}

TEST_F(Rules8Fake, AStrikePermissionThatNeverComesEndsAtTheLimit) {
  Start();
  RunUntilAim();
  rules->CurrentPlayer()->SetCanStrike(false);
  EXPECT_TRUE(ctrl->RequireCanStrikeOrder);
  ASSERT_TRUE(rules->CurrentPlayer()->Strike(Fix64PhysImpulse(Fix64Vec3(Fix64::Zero, Fix64::Zero, Fix64(1)), Fix64Vec3::Zeros)));
  Frames(11, kFrame);  // 2.75 s
  EXPECT_EQ(rules->Cycle().CurrentPhase(), PoolPhase::Strike);
  EXPECT_EQ(events.back(), "begin t1 p0");
  int more = 0;
  while (more < 40 && rules->Cycle().CurrentPhase() == PoolPhase::Strike) {
    Frame(kFrame);
    ++more;
  }
  // The limit of 3 s counts from the wait's first push; the break comes in
  // the step after it has passed.
  EXPECT_GE(more, 1);
  EXPECT_LE(more, 6);
  EXPECT_EQ(events.back(), "strike t1 p0");
  EXPECT_FALSE(ctrl->CanStrike);
}

TEST_F(Rules8Fake, TimeOutOrderWaitsThenGivesTheTimeOutVerdict) {
  rules->SetTimeLimit(1.0f);
  Start();
  RunUntilAim();
  ctrl->SetRequireTimeOutOrder(true);
  EXPECT_TRUE(ctrl->WithCountDown());
  Frames(12, kFrame);
  EXPECT_TRUE(ctrl->IsExpectedlyTimeOut());
  EXPECT_EQ(rules->Cycle().CurrentPhase(), PoolPhase::Aim);
  EXPECT_EQ(std::count(events.begin(), events.end(), "timeout t1 p0"), 1);
  ctrl->SetIsTimeOut(true);
  Frame(kFrame);
  EXPECT_LT(RunUntilAim(), 100);
  const Verdict v = Last();
  EXPECT_TRUE(v.SwitchPlayer && v.HandleCueBall && v.Rebreak);
  EXPECT_TRUE(v.Has(PoolRules8Ball::ResultFeature::TimeOut));
  EXPECT_EQ(rules->RandomSeed(), 3);  // the same rack again
  EXPECT_EQ(rules->CurrentPlayerTurn(), 1);
}

TEST_F(Rules8Fake, ForcedGameOverFromAimRaisesOnlyGameOver) {
  Start();
  RunUntilAim();
  rules->ForceToGameOver();
  Frames(8, kFrame);
  EXPECT_EQ(rules->Cycle().CurrentPhase(), PoolPhase::GameOver);
  EXPECT_EQ(events, (std::vector<std::string>{"start t0 p0", "begin t1 p0", "over w-1"}));
}

TEST_F(Rules8Fake, InjectionAndSnapshotOut) {
  Pool8BallGameStates s;
  s.SetCurrentPlayerTurn(5);
  s.SetPlayerSetting(std::array<Pool8BallPlayerSetting, 2>{Pool8BallPlayerSetting(PlayerType::Default, "me"),
                                                           Pool8BallPlayerSetting(PlayerType::AI, "bot")});
  s.SetPlayerPhases(std::array<Phase, 2>{Phase::SelectSolid, Phase::SelectStripe});
  rules->InitGame({}, &s);
  EXPECT_EQ(rules->CurrentPlayerTurn(), 1);
  EXPECT_EQ(rules->AllPlayers()[0]->ID(), "me");
  // A setting of type AI makes the computer player, itself an 8-ball player,
  // with the setting's id.
  EXPECT_EQ(rules->AllPlayers()[1]->ID(), "bot");
  EXPECT_NE(dynamic_cast<Orvane::Rules::PoolPlayer8BallAI*>(rules->AllPlayers()[1]), nullptr);
  EXPECT_NE(dynamic_cast<Orvane::Rules::PoolPlayer8Ball*>(rules->AllPlayers()[1]), nullptr);
  EXPECT_EQ(dynamic_cast<Orvane::Rules::PoolPlayer8BallAI*>(rules->AllPlayers()[0]), nullptr);
  auto out = rules->GetCurrent8BallGameStates();
  EXPECT_FALSE(out->PlayerSetting().has_value());
  ASSERT_TRUE(out->PlayerPhases().has_value());
  EXPECT_EQ((*out->PlayerPhases())[1], Phase::SelectStripe);
  EXPECT_EQ(out->CurrentPlayerTurn(), 1);
  // This scene has no table simulator for the shot search, so auto-aim finds
  // no playable pot and answers "no shot": the cue ball's own position,
  // straight ahead, no spin, a flat cue.
  Frames(4, kFrame);
  Fix64Vec3 pos;
  Engine::Vector3 aim;
  Engine::Vector2 spin(1.0f, 1.0f);
  float depressed = 1.0f;
  EXPECT_FALSE(rules->AllPlayers()[0]->TryFindBestHit(pos, aim, spin, depressed));
  EXPECT_EQ(pos, BallWithId(0)->Position());
  EXPECT_EQ(aim.z, 1.0f);
  EXPECT_EQ(spin.x, 0.0f);
  EXPECT_EQ(depressed, 0.0f);
}

TEST_F(Rules8Fake, OneControllerPerRules) {
  EXPECT_EQ(PoolRulesCtrl::GetCtrl(rules), ctrl);
  EXPECT_EQ(Orvane::Rules::PoolRulesCtrlT<PoolRulesBase>::GetCtrl(rules), ctrl);
  EXPECT_EQ(PoolRulesCtrl::GetCtrl(nullptr), nullptr);
  EXPECT_EQ(rules->Schedules().size(), 8u);
}

TEST_F(Rules8Fake, TimeOutMembersIgnoreOtherRules) {
  auto* debug = Engine::SceneObject::Create("Debug")->AddComponent<Orvane::Rules::PoolRulesDebug>();
  PoolRulesCtrl* other = PoolRulesCtrl::GetCtrl(debug);
  other->SetIsTimeOut(true);
  other->SetRequireTimeOutOrder(true);
  EXPECT_FALSE(other->IsTimeOut());
  EXPECT_FALSE(other->RequireTimeOutOrder());
  EXPECT_FALSE(other->WithCountDown());
}

}  // namespace
