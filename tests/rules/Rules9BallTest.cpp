#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/PhysicsConstants.h"
#include "poolphysics/TableLayout.h"
#include "poolphysics/TableSceneBuilder.h"
#include "rules/Pool8BallGameStates.h"
#include "rules/Pool9BallGameStates.h"
#include "rules/PoolRules9Ball.h"
#include "rules/PoolRulesCtrl.h"
#include "rules/PoolRulesPatternGenerator.h"
#include "rules/RulesTestScene.h"
#include "simulator/PhysicsSimulator.h"
#include "tableplay/IControl.h"

namespace {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using Orvane::PoolPhysics::Ball;
using Orvane::PoolPhysics::Fix64PhysImpulse;
using Orvane::PoolPhysics::TableLayout;
using Orvane::PoolPhysics::TableSceneBuilder;
using Orvane::Rules::BallPositionMap;
using Orvane::Rules::PlayerType;
using Orvane::Rules::Pool9BallGameStates;
using Orvane::Rules::Pool9BallPlayerSetting;
using Orvane::Rules::PoolPlayer;
using Orvane::Rules::PoolPlayer9Ball;
using Orvane::Rules::PoolRules9Ball;
using Orvane::Rules::PoolRulesBase;
using Orvane::Rules::PoolRulesCtrl;
using Orvane::Rules::Cycle::PoolPhase;
using Phase = PoolRules9Ball::PlayerPhase;
using F = PoolRules9Ball::ResultFeature;
using Step = Orvane::Rules::Cycle::OrvaneGameCycleMgr::PhaseStep;
using Verdict = PoolRules9Ball::ParseBallResult;

const Fix64PhysImpulse kStrike(Fix64Vec3(Fix64::Zero, Fix64::Zero, Fix64(1)), Fix64Vec3::Zeros);

bool InPlay(const Ball* ball) { return ball->UseFixPhys() && ball->GetSceneObject()->ActiveSelf(); }

// The 9-ball rules on the standard table (16 balls), driven through the
// scripted simulator seam: contacts are raised on the seam's engine by the
// test. The two decision waits and the expired countdown are noted too; a
// set pushOutAnswer or passAnswer answers its wait at once.
class Rules9Fake : public RulesTest::FakeGameScene<PoolRules9Ball, PoolRules9Ball::ParseBallResult> {
 protected:
  void SetUp() override {
    FakeGameScene::SetUp();
    if (HasFatalFailure()) return;
    rules->EventOnWaitForPushOutDecision.Add(this, [this](PoolRules9Ball* r) {
      Note("push-out?", r->GameTurn(), r->CurrentPlayerTurn());
      if (pushOutAnswer) {
        EXPECT_TRUE(r->TryPushOut(*pushOutAnswer));
      }
    });
    rules->EventOnWaitForPassDecision.Add(this, [this](PoolRules9Ball* r) {
      Note("pass?", r->GameTurn(), r->CurrentPlayerTurn());
      if (passAnswer) {
        EXPECT_TRUE(r->TryPass(*passAnswer));
      }
    });
    rules->EventOnTimeOutExpectedly.Add(this, [this](PoolRules9Ball* r) { Note("expired", r->GameTurn(), r->CurrentPlayerTurn()); });
  }
  int Count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(events.begin(), events.end(),
                                          [&prefix](const std::string& e) { return e.rfind(prefix, 0) == 0; }));
  }
  std::vector<int> PoolIds() const {
    std::vector<int> ids;
    for (Ball* b : rules->BallsInPool()) ids.push_back(b->BallID());
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  bool PushOutWaitInstalled() const {
    const auto& s = rules->Schedules();
    return std::find(s.begin(), s.end(), rules->PushOutSchedule()) != s.end();
  }
  void Start(std::optional<std::array<Phase, 2>> phases = std::nullopt, int32_t seed = 3, bool pushOut = false) {
    Pool9BallGameStates s;
    s.SetRandomSeed(seed);
    if (phases) s.SetPlayerPhases(*phases);
    if (pushOut) s.SetWithPushOut(true);
    rules->InitGame({}, &s);
  }
  // A shot also stops at a wait for the pass or push-out decision that the
  // test leaves open.
  bool ShotSettled() const override { return InAim() || Over() || WaitingForPass() || WaitingForPushOut(); }
  bool WaitingForPass() const { return rules->Cycle().CurrentPhase() == PoolPhase::TurnEnding && !rules->PassDecision(); }
  bool WaitingForPushOut() const {
    return rules->Cycle().CurrentPhase() == PoolPhase::Aim && rules->Cycle().CurrentStep() == Step::PrePhase &&
           !rules->PushOutDecision();
  }
  // A clean break without a pot by player 0: the table opens for player 1.
  void CleanBreak() {
    ASSERT_LT(RunUntilAim(), 100);
    Shot({{0, 1}}, {}, 2);
    ASSERT_TRUE(Last().Has(F::CanPushOut)) << Last().ToString();
  }

  EngineTest::LogCapture log;
  std::optional<bool> pushOutAnswer;
  std::optional<bool> passAnswer;
};

// ---- game start, rack, snapshots ---------------------------------------------------------------

TEST_F(Rules9Fake, ANewMatchBreaksOnTheSeedsNineBallRack) {
  Start();
  EXPECT_LT(RunUntilAim(), 100);
  EXPECT_EQ(rules->PlayerPhases()[0], Phase::Break);
  EXPECT_EQ(rules->PlayerPhases()[1], Phase::Break);
  EXPECT_TRUE(fake.firstCollision);
  Orvane::Rules::PoolRulesPatternGenerator::BallPosMap rack;
  Orvane::Rules::PoolRulesPatternGenerator::Generate9BallPattern(
      rack, 3, Orvane::PoolPhysics::PhysicsConstants::DEFAULT_RADIUS, rules->NineBallDefaultPosition());
  ASSERT_EQ(rack.size(), 9u);
  for (const auto& [id, p] : rack) EXPECT_EQ(BallWithId(id)->Position(), Fix64Vec3(p.x, Fix64::Zero, p.z)) << id;
  EXPECT_EQ(BallWithId(1)->Position(), rules->NineBallDefaultPosition());  // the 1 on the foot spot
  EXPECT_EQ(rules->CueBall(), BallWithId(0));
  EXPECT_EQ(rules->NineBall(), BallWithId(9));
  EXPECT_EQ(rules->CueBallDefaultPosition().z.RawValue(), -50577534976);
  EXPECT_EQ(PoolIds(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(rules->BallsInGame().Count(), 10);
  for (int id = 10; id <= 15; ++id) {
    EXPECT_FALSE(BallWithId(id)->UseFixPhys()) << id;
    EXPECT_FALSE(BallWithId(id)->GetSceneObject()->ActiveSelf()) << id;
  }
  EXPECT_EQ(events, (std::vector<std::string>{"start t0 p0", "begin t1 p0"}));
  EXPECT_FALSE(PushOutWaitInstalled());
}

TEST_F(Rules9Fake, ARestoreWithTheBallsOfABiggerSetKeepsOnlyZeroToNine) {
  Pool9BallGameStates s;
  BallPositionMap spots;
  for (int id = 0; id <= 15; ++id) spots.Set(id, Fix64Vec3(Fix64(id - 8), Fix64::Zero, Fix64(3)));
  s.SetBallPositions(spots);
  s.SetPlayerPhases(std::array<Phase, 2>{Phase::Play, Phase::Play});
  s.SetPlayTurn(6);
  s.SetCurrentPlayerTurn(1);
  rules->ResoreGame({}, &s);
  EXPECT_EQ(PoolIds(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
  EXPECT_EQ(rules->BallsInGame().Count(), 10);
  EXPECT_LT(RunUntilAim(), 100);
  EXPECT_FALSE(fake.firstCollision);
  EXPECT_EQ(BallWithId(4)->Position(), Fix64Vec3(Fix64(-4), Fix64::Zero, Fix64(3)));  // where the snapshot put it
  EXPECT_EQ(events, (std::vector<std::string>{"start t6 p1", "begin t7 p1"}));
  // The snapshot out has the ten balls, the switches and a copy of the phases.
  auto out = rules->GetCurrent9BallGameStates();
  ASSERT_TRUE(out->BallPositions().has_value());
  EXPECT_EQ(out->BallPositions()->Count(), 10);
  EXPECT_FALSE(out->BallPositions()->ContainsKey(12));
  EXPECT_FALSE(out->PlayerSetting().has_value());
  EXPECT_EQ(out->WithPushOut(), false);
  EXPECT_EQ(out->WithPass(), false);
  EXPECT_EQ(out->CurrentPlayerTurn(), 1);
  auto phases = *out->PlayerPhases();
  phases[0] = Phase::PushOut;
  out->SetPlayerPhases(phases);
  EXPECT_EQ(rules->PlayerPhases()[0], Phase::Play);
}

TEST_F(Rules9Fake, ASnapshotWithEveryFieldUnset) {
  Pool9BallGameStates s;
  rules->InitGame({}, &s);
  EXPECT_EQ(rules->RandomSeed(), 0);
  EXPECT_EQ(rules->GameTurn(), 0);
  EXPECT_EQ(rules->CurrentPlayerTurn(), 0);
  ASSERT_EQ(rules->AllPlayers().size(), 2u);
  for (PoolPlayer* p : rules->AllPlayers()) {
    ASSERT_NE(dynamic_cast<PoolPlayer9Ball*>(p), nullptr);
    EXPECT_EQ(p->ID(), "");
  }
  EXPECT_FALSE(rules->WithSubRulePushOut());
  EXPECT_FALSE(rules->WithSubRulePass());
  RunUntilAim();
  EXPECT_EQ(rules->PlayerPhases()[0], Phase::Break);
  EXPECT_EQ(rules->PlayerPhases()[1], Phase::Break);
}

TEST_F(Rules9Fake, InjectionOfTurnSettingsAndSwitches) {
  struct Row {
    int32_t turn;
    int expected;
  };
  for (const Row r : {Row{5, 1}, Row{-1, 1}, Row{0, 0}, Row{1, 1}}) {
    Pool9BallGameStates s;
    s.SetCurrentPlayerTurn(r.turn);
    s.SetPlayerSetting(std::array<Pool9BallPlayerSetting, 2>{Pool9BallPlayerSetting(PlayerType::Default, "me"),
                                                             Pool9BallPlayerSetting(PlayerType::AI, "bot")});
    s.SetWithPushOut(true);
    s.SetWithPass(true);
    rules->InitGame({}, &s);
    EXPECT_EQ(rules->CurrentPlayerTurn(), r.expected) << r.turn;
    EXPECT_EQ(rules->AllPlayers()[0]->ID(), "me");
    EXPECT_EQ(rules->AllPlayers()[1]->ID(), "bot");
    EXPECT_NE(dynamic_cast<PoolPlayer9Ball*>(rules->AllPlayers()[0]), nullptr);
    EXPECT_NE(dynamic_cast<PoolPlayer9Ball*>(rules->AllPlayers()[1]), nullptr);
    // The setting of type AI makes the game's computer player, which offers
    // the control events; the plain player does not.
    EXPECT_EQ(dynamic_cast<Orvane::PoolControl::IControl*>(rules->AllPlayers()[0]), nullptr);
    EXPECT_NE(dynamic_cast<Orvane::PoolControl::IControl*>(rules->AllPlayers()[1]), nullptr);
    EXPECT_TRUE(rules->WithSubRulePushOut());
    EXPECT_TRUE(rules->WithSubRulePass());
  }
  // A later snapshot without switches leaves them as they are.
  Pool9BallGameStates plain;
  rules->InitGame({}, &plain);
  EXPECT_TRUE(rules->WithSubRulePushOut());
  // A snapshot of the other game: the table is taken, nothing else.
  PoolPlayer* before = rules->AllPlayers()[0];
  Orvane::Rules::Pool8BallGameStates other;
  other.SetCurrentPlayerTurn(0);
  other.SetRandomSeed(11);
  rules->InitGame({}, &other);
  EXPECT_EQ(rules->RandomSeed(), 11);
  EXPECT_EQ(rules->CurrentPlayerTurn(), 1);
  EXPECT_EQ(rules->AllPlayers()[0], before);
  EXPECT_EQ(PoolIds().size(), 10u);
  // No snapshot: two new plain players.
  rules->InitGame({}, nullptr);
  EXPECT_NE(rules->AllPlayers()[0], before);
  EXPECT_EQ(rules->AllPlayers()[0]->ID(), "");
}

TEST_F(Rules9Fake, TheGameStartNeedsTheCueBallAndTheNine) {
  Pool9BallGameStates s;
  rules->InitGame({}, &s);
  rules->BallsInGame().Remove(BallWithId(9));
  Frames(4, kFrame);
  EXPECT_TRUE(log.Contains("The 9-ball rules need balls with ids 0 and 9 on the table."));
  EXPECT_EQ(rules->Cycle().CurrentPhase(), PoolPhase::GameInit);
}

TEST_F(Rules9Fake, TheNinePlayerHasNoShotSuggestion) {
  Start();
  RunUntilAim();
  Fix64Vec3 pos(Fix64(1), Fix64(1), Fix64(1));
  Engine::Vector3 aim;
  Engine::Vector2 spin(1.0f, 1.0f);
  float depressed = 1.0f;
  PoolPlayer* player = rules->AllPlayers()[0];
  EXPECT_FALSE(player->TryFindBestHit(pos, aim, spin, depressed));
  EXPECT_EQ(pos, BallWithId(0)->Position());
  EXPECT_EQ(aim.x, 0.0f);
  EXPECT_EQ(aim.z, 1.0f);
  EXPECT_EQ(spin.x, 0.0f);
  EXPECT_EQ(depressed, 0.0f);
  pos = Fix64Vec3::Zeros;
  EXPECT_FALSE(player->TryGetTargetHit(5, pos, aim, spin, depressed));
  EXPECT_EQ(pos, BallWithId(0)->Position());
  EXPECT_FALSE(dynamic_cast<PoolPlayer9Ball*>(player)->TryPushOut());
}

TEST_F(Rules9Fake, OnlyTheCurrentPlayerStrikesAndOnlyWhileAiming) {
  Start();
  Frame(kFrame);
  PoolPlayer* me = rules->AllPlayers()[0];
  int ordered = 0;
  me->EventOnOrderStrike.Add(&ordered, [&ordered](Fix64PhysImpulse) { ++ordered; });
  EXPECT_FALSE(me->Strike(kStrike));  // not aiming yet
  RunUntilAim();
  EXPECT_FALSE(rules->AllPlayers()[1]->Strike(kStrike));
  EXPECT_TRUE(me->Strike(kStrike));
  EXPECT_FALSE(me->Strike(kStrike));  // one order per shot
  EXPECT_EQ(ordered, 1);
}

TEST_F(Rules9Fake, AGameInPlayPutsTheCueBallAndTheNineBackAtItsStart) {
  Pool9BallGameStates s;
  BallPositionMap spots;
  for (int id : {1, 4, 8}) spots.Set(id, Fix64Vec3(Fix64(id - 4), Fix64::Zero, Fix64(-2)));
  s.SetBallPositions(spots);
  s.SetPlayerPhases(std::array<Phase, 2>{Phase::Play, Phase::Play});
  rules->InitGame({}, &s);
  EXPECT_EQ(PoolIds(), (std::vector<int>{1, 4, 8}));
  EXPECT_LT(RunUntilAim(), 100);
  EXPECT_EQ(PoolIds(), (std::vector<int>{0, 1, 4, 8, 9}));
  EXPECT_EQ(BallWithId(0)->Position(), rules->CueBallDefaultPosition());
  EXPECT_EQ(BallWithId(9)->Position(), rules->NineBallDefaultPosition());
  EXPECT_FALSE(fake.firstCollision);
}

// ---- verdicts settled on the table ---------------------------------------------------------------

TEST_F(Rules9Fake, ABreakWithoutContactReBreaksTheSameRackByTheOtherPlayer) {
  Start();
  RunUntilAim();
  Shot({}, {});
  const Verdict v = Last();
  EXPECT_TRUE(v.Rebreak && v.HandleCueBall && v.SwitchPlayer);
  EXPECT_TRUE(v.Has(F::NoHit));
  EXPECT_EQ(rules->RandomSeed(), 3);
  EXPECT_EQ(rules->CurrentPlayerTurn(), 1);
  EXPECT_EQ(rules->PlayerPhases()[0], Phase::Break);
  EXPECT_EQ(rules->PlayerPhases()[1], Phase::Break);
  EXPECT_TRUE(fake.firstCollision);
}

TEST_F(Rules9Fake, ACleanBreakWithoutPotPassesTheTurnWithThePushOutOption) {
  Start();
  CleanBreak();
  const Verdict v = Last();
  EXPECT_TRUE(v.SwitchPlayer);
  EXPECT_FALSE(v.HandleCueBall);
  EXPECT_EQ(static_cast<int>(v.Feature), static_cast<int>(F::NoPot | F::CanPushOut));
  EXPECT_EQ(rules->PlayerPhases()[0], Phase::Play);
  EXPECT_EQ(rules->PlayerPhases()[1], Phase::Play);
  EXPECT_TRUE(rules->CanPushOut());
  EXPECT_EQ(rules->CurrentPlayerTurn(), 1);
  EXPECT_FALSE(fake.firstCollision);
  // Without the push-out rule nobody is asked and no push-out can be taken.
  EXPECT_FALSE(PushOutWaitInstalled());
  EXPECT_EQ(Count("push-out?"), 0);
  EXPECT_FALSE(rules->TryPushOut(true));
  EXPECT_EQ(rules->CurrentPlayerState(), Phase::Play);
}

TEST_F(Rules9Fake, APotOnTheBreakKeepsTheBreakerAtTheTable) {
  Start();
  RunUntilAim();
  Shot({{0, 1}}, {6});
  EXPECT_FALSE(Last().SwitchPlayer);
  EXPECT_EQ(rules->CurrentPlayerTurn(), 0);
  EXPECT_EQ(rules->PlayerPhases()[0], Phase::Play);
  EXPECT_TRUE(rules->CanPushOut());
  EXPECT_FALSE(BallWithId(6)->IsInGame());
}

TEST_F(Rules9Fake, TheNineOnALegalShotWinsAndTheEventsComeInOrder) {
  Start(std::array<Phase, 2>{Phase::Play, Phase::Play});
  RunUntilAim();
  Shot({{0, 1}, {1, 9}}, {9});
  Frames(2, kFrame);
  EXPECT_TRUE(Over());
  EXPECT_EQ(rules->WinPlayerSide(), 0);
  EXPECT_TRUE(Last().GameOver);
  EXPECT_EQ(events, (std::vector<std::string>{"start t0 p0", "begin t1 p0", "strike t1 p0", "end t1 p0", "over w0"}));
}

TEST_F(Rules9Fake, TheNineWithAFoulComesBackToTheFootSpot) {
  Start(std::array<Phase, 2>{Phase::Play, Phase::Play});
  RunUntilAim();
  Shot({{0, 5}}, {9});  // the 1 is the lowest ball
  const Verdict v = Last();
  EXPECT_FALSE(v.GameOver);
  EXPECT_TRUE(v.SwitchPlayer && v.HandleCueBall);
  EXPECT_EQ(rules->CurrentPlayerTurn(), 1);
  // Laid back at the turn begin (without a simulator every spot is free).
  EXPECT_TRUE(InPlay(BallWithId(9)));
  EXPECT_EQ(BallWithId(9)->Position(), rules->NineBallDefaultPosition());
  EXPECT_TRUE(rules->BallsInPool().Contains(BallWithId(9)));
}

TEST_F(Rules9Fake, ALegalShotWithoutPotPassesWithoutBallInHand) {
  Start(std::array<Phase, 2>{Phase::Play, Phase::Play});
  RunUntilAim();
  Shot({{0, 1}}, {}, 1);
  EXPECT_EQ(static_cast<int>(Last().Feature), static_cast<int>(F::NoPot));
  EXPECT_FALSE(Last().HandleCueBall);
  EXPECT_EQ(rules->CurrentPlayerTurn(), 1);
  Shot({{0, 1}}, {}, 0);
  EXPECT_EQ(static_cast<int>(Last().Feature), static_cast<int>(F::NoPot | F::LowCollision));
  EXPECT_TRUE(Last().HandleCueBall);
  EXPECT_EQ(rules->CurrentPlayerTurn(), 0);
  // A scratch: the cue ball is back in play at the next turn begin.
  Shot({{0, 1}}, {2, 0});
  EXPECT_TRUE(Last().Has(F::PotWhite));
  EXPECT_TRUE(InPlay(BallWithId(0)));
  EXPECT_TRUE(rules->BallsInPool().Contains(BallWithId(0)));
}

// ---- push-out and pass ----------------------------------------------------------------------------

TEST_F(Rules9Fake, APushOutIsOneShotThenThePlayerIsBackInPlay) {
  Start(std::nullopt, 3, true);
  pushOutAnswer = true;
  passAnswer = false;
  CleanBreak();
  // Player 1 was asked before aiming and took the push-out.
  EXPECT_EQ(Count("push-out?"), 1);
  EXPECT_EQ(rules->CurrentPlayerTurn(), 1);
  EXPECT_EQ(rules->PlayerPhases()[1], Phase::PushOut);
  EXPECT_EQ(rules->PushOutDecision(), true);
  // The push-out shot: any ball first, nothing potted, no rail; the turn
  // waits for the pass decision, and without a pass stays.
  Shot({{0, 7}}, {});
  EXPECT_EQ(Count("pass?"), 1);
  EXPECT_FALSE(Last().SwitchPlayer);
  EXPECT_FALSE(Last().HandleCueBall);
  EXPECT_EQ(static_cast<int>(Last().Feature), static_cast<int>(F::NoPot | F::LowCollision));
  EXPECT_EQ(rules->CurrentPlayerTurn(), 1);
  EXPECT_EQ(rules->PlayerPhases()[1], Phase::Play);
  EXPECT_FALSE(rules->CanPushOut());
  // The next shot is judged by the ordinary rule again: the same contact is a
  // foul now, and nobody is asked for a push-out any more.
  Shot({{0, 7}}, {});
  EXPECT_TRUE(Last().Has(F::WrongHit));
  EXPECT_TRUE(Last().SwitchPlayer && Last().HandleCueBall);
  EXPECT_EQ(rules->CurrentPlayerTurn(), 0);
  EXPECT_EQ(rules->PlayerPhases()[1], Phase::Play);
  EXPECT_EQ(Count("push-out?"), 1);
  EXPECT_FALSE(PushOutWaitInstalled());
  EXPECT_FALSE(rules->TryPushOut(true));
}

TEST_F(Rules9Fake, APassHandsTheTurnOverAndAWinAfterItTakesNoPass) {
  Start(std::nullopt, 3, true);
  pushOutAnswer = true;
  passAnswer = true;
  CleanBreak();
  Shot({{0, 7}}, {}, 1);
  EXPECT_TRUE(Last().SwitchPlayer);
  EXPECT_TRUE(Last().Has(F::Pass));
  EXPECT_FALSE(Last().HandleCueBall);
  EXPECT_EQ(rules->CurrentPlayerTurn(), 0);
  EXPECT_EQ(rules->PlayerPhases()[1], Phase::Play);
  // Player 0 wins on the next shot: the verdict names no switch and no pass.
  Shot({{0, 1}}, {9});
  Frames(2, kFrame);
  ASSERT_TRUE(Over());
  EXPECT_EQ(rules->WinPlayerSide(), 0);
  EXPECT_FALSE(Last().SwitchPlayer);
  EXPECT_FALSE(Last().Has(F::Pass));
}

TEST_F(Rules9Fake, AScratchOnAPushOutGivesBallInHand) {
  Start(std::nullopt, 3, true);
  pushOutAnswer = true;
  CleanBreak();
  Shot({{0, 7}}, {0}, 1);
  EXPECT_EQ(Count("pass?"), 0);
  EXPECT_TRUE(Last().SwitchPlayer && Last().HandleCueBall);
  EXPECT_EQ(rules->CurrentPlayerTurn(), 0);
  EXPECT_EQ(rules->PlayerPhases()[1], Phase::Play);
  EXPECT_TRUE(InPlay(BallWithId(0)));
}

TEST_F(Rules9Fake, ThePassWaitHoldsTheTurnUntilTheDecision) {
  Start(std::nullopt, 3, true);
  pushOutAnswer = true;
  CleanBreak();
  Shot({{0, 7}}, {}, 1);
  ASSERT_TRUE(WaitingForPass());
  EXPECT_TRUE(rules->CanPass());
  Frames(40, kFrame);  // no limit
  EXPECT_EQ(rules->Cycle().CurrentPhase(), PoolPhase::TurnEnding);
  EXPECT_TRUE(rules->TryPass(false));
  EXPECT_FALSE(rules->TryPass(true));  // one decision per wait
  EXPECT_LT(RunUntilAim(), 100);
  EXPECT_EQ(rules->CurrentPlayerTurn(), 1);
  EXPECT_FALSE(rules->CanPass());
}

TEST_F(Rules9Fake, ThePushOutWaitEndsAfterFifteenSecondsWithoutPushOut) {
  Start(std::nullopt, 3, true);
  RunUntilAim();
  Shot({{0, 1}}, {}, 2);
  // The wait holds the aiming phase.
  ASSERT_TRUE(WaitingForPushOut());
  ASSERT_EQ(Count("push-out?"), 1);
  EXPECT_TRUE(PushOutWaitInstalled());
  EXPECT_FALSE(rules->PushOutDecision().has_value());
  int frames = RunUntilAim(200);
  EXPECT_GE(frames, 56);  // 15 s of quarter-second frames, counted from the wait's start
  EXPECT_LE(frames, 64);
  EXPECT_EQ(rules->PushOutDecision(), false);
  EXPECT_FALSE(rules->TryPushOut(true));
  EXPECT_EQ(rules->CurrentPlayerState(), Phase::Play);
}

TEST_F(Rules9Fake, TryPushOutIsRefusedOutsideItsWindow) {
  Start(std::nullopt, 3, true);
  RunUntilAim();
  EXPECT_FALSE(rules->TryPushOut(true));  // a break turn: no option, decision held
  pushOutAnswer = false;
  Shot({{0, 1}}, {}, 2);
  EXPECT_EQ(rules->PushOutDecision(), false);
  EXPECT_EQ(rules->CurrentPlayerState(), Phase::Play);
  EXPECT_FALSE(rules->TryPushOut(true));  // decided already
  // A foul on the break opens no option.
  Start(std::nullopt, 4, true);
  pushOutAnswer.reset();
  RunUntilAim();
  Shot({{0, 1}}, {0}, 2);
  EXPECT_FALSE(Last().Has(F::CanPushOut));
  EXPECT_FALSE(rules->CanPushOut());
  EXPECT_FALSE(PushOutWaitInstalled());
}

// ---- time-out --------------------------------------------------------------------------------

TEST_F(Rules9Fake, ATimeOutOnTheBreakReBreaksTheSameRack) {
  rules->SetTimeLimit(1.0f);
  Start();
  RunUntilAim();
  Frames(6, kFrame);
  EXPECT_LT(RunUntilAim(), 100);
  const Verdict v = Last();
  EXPECT_TRUE(v.SwitchPlayer && v.HandleCueBall && v.Rebreak);
  EXPECT_EQ(static_cast<int>(v.Feature), static_cast<int>(F::TimeOut));
  EXPECT_EQ(v.FirstPotObj, -1);
  EXPECT_EQ(v.ResetBallFlags, 0);
  EXPECT_EQ(rules->RandomSeed(), 3);
  EXPECT_EQ(rules->CurrentPlayerTurn(), 1);
  EXPECT_EQ(rules->PlayerPhases()[1], Phase::Break);
  EXPECT_EQ(Count("expired"), 1);
  EXPECT_EQ(Count("timeout"), 0);  // the controller relays 8-ball time-outs only
}

TEST_F(Rules9Fake, TheControllersTimeOutMembersDoNotReachNineBallRules) {
  rules->SetTimeLimit(1.0f);
  Start();
  RunUntilAim();
  ctrl->SetRequireTimeOutOrder(true);
  EXPECT_FALSE(rules->RequireTimeOutOrder());
  EXPECT_FALSE(ctrl->RequireTimeOutOrder());
  EXPECT_FALSE(ctrl->WithCountDown());
  rules->SetRequireTimeOutOrder(true);  // the rules' own switch
  Frames(12, kFrame);
  EXPECT_TRUE(rules->IsExpectedlyTimeOut());
  EXPECT_FALSE(ctrl->IsExpectedlyTimeOut());
  EXPECT_EQ(Count("expired"), 1);
  // Writing the controller's time-out flag changes nothing.
  ctrl->SetIsTimeOut(true);
  Frames(4, kFrame);
  EXPECT_FALSE(rules->IsTimeOut());
  EXPECT_FALSE(ctrl->IsTimeOut());
  EXPECT_EQ(rules->Cycle().CurrentPhase(), PoolPhase::Aim);
  // The rules' own flag ends the aim with the time-out verdict.
  rules->SetIsTimeOut(true);
  Frame(kFrame);
  EXPECT_LT(RunUntilAim(), 100);
  EXPECT_TRUE(Last().Has(F::TimeOut));
  EXPECT_EQ(rules->CurrentPlayerTurn(), 1);
}

TEST_F(Rules9Fake, APushOutPlayerWhoTimesOutIsBackInPlay) {
  Start(std::nullopt, 3, true);
  pushOutAnswer = true;
  CleanBreak();
  ASSERT_EQ(rules->PlayerPhases()[1], Phase::PushOut);
  rules->SetIsTimeOut(true);
  Frame(kFrame);
  EXPECT_LT(RunUntilAim(), 100);
  EXPECT_TRUE(Last().Has(F::TimeOut));
  EXPECT_EQ(rules->PlayerPhases()[1], Phase::Play);
  EXPECT_FALSE(rules->CanPushOut());
  EXPECT_EQ(rules->CurrentPlayerTurn(), 0);
  EXPECT_EQ(Count("pass?"), 0);
}

// ---- the re-spot on a real table ------------------------------------------------------------------

// The 9-ball rules with the scene's table simulator, whose drop test knows
// where the balls are.
class Respot9Ball : public EngineTest::RuntimeFixture {
 protected:
  void SetUp() override {
    Engine::Time::SetFixedDeltaTime(1.0f / 60.0f);
    TableLayout layout;
    std::string error;
    ASSERT_TRUE(TableLayout::TryLoad(std::string(PROJECT_ASSETS_DIR) + "/tables/standard.json", layout, error)) << error;
    table = TableSceneBuilder::Build(layout);
    auto* simulator = Engine::SceneObject::Create("PhysicsSimulator")->AddComponent<Orvane::PoolPhysics::PhysicsSimulator>();
    simulator->SetTableObjects(table.cushions, table.pockets);
    rules = Engine::SceneObject::Create("Rules")->AddComponent<PoolRules9Ball>();
    Frame(1.0 / 60.0);
  }
  static Fix64Vec3 OnLine(float z) { return Fix64Vec3(0.0f, 0.0f, z); }
  // A game in play with the given balls (the 9 not among them).
  void StartWith(const std::vector<std::pair<int, Fix64Vec3>>& balls) {
    Pool9BallGameStates s;
    BallPositionMap spots;
    for (const auto& [id, p] : balls) spots.Set(id, p);
    s.SetBallPositions(spots);
    s.SetPlayerPhases(std::array<Phase, 2>{Phase::Play, Phase::Play});
    rules->InitGame({}, &s);
    Frames(3, 1.0 / 60.0);
    ASSERT_EQ(rules->Cycle().CurrentPhase(), PoolPhase::ChangeTurn) << static_cast<int>(rules->Cycle().CurrentPhase());
  }
  Ball* BallWithId(int id) const {
    for (Ball* b : table.balls) {
      if (b->BallID() == id) return b;
    }
    return nullptr;
  }

  TableSceneBuilder::TableObjects table;
  PoolRules9Ball* rules = nullptr;
};

TEST_F(Respot9Ball, TheNineGoesToTheFirstFreeSpotBehindTheFootSpot) {
  // The 1 on the foot spot and the 2 one ball behind it: the spots up to
  // z = 10.75 overlap one of them; z = 11 (the ninth position) touches the 2.
  StartWith({{0, OnLine(-9.0f)}, {1, OnLine(9.0f)}, {2, OnLine(10.0f)}});
  Ball* nine = BallWithId(9);
  EXPECT_TRUE(rules->BallsInPool().Contains(nine));
  EXPECT_EQ(nine->Position(), OnLine(11.0f));
  EXPECT_TRUE(nine->UseFixPhys());
  // Asked again with the foot spot free, it goes to the foot spot.
  BallWithId(1)->SetPosition(OnLine(-3.0f));
  EXPECT_TRUE(rules->ResetObjBallPos(9));
  EXPECT_EQ(nine->Position(), rules->NineBallDefaultPosition());
  // Not for the cue ball, nor for a ball that is not on the 9-ball table.
  EXPECT_FALSE(rules->ResetObjBallPos(0));
  EXPECT_FALSE(rules->ResetObjBallPos(12));
  EXPECT_FALSE(rules->ResetObjBallPos(42));
}

TEST_F(Respot9Ball, WithTheWholeLineTakenTheNineGoesToTheNearestFreeSpot) {
  // Balls on every unit from the foot spot to the end of the ball-in-hand
  // region: no spot along the line is free.
  std::vector<std::pair<int, Fix64Vec3>> balls;
  for (int id = 1; id <= 8; ++id) balls.push_back({id, OnLine(8.0f + static_cast<float>(id))});
  balls.push_back({0, OnLine(17.0f)});
  StartWith(balls);
  EXPECT_FALSE(rules->ResetObjBallPos(9));
  Ball* nine = BallWithId(9);
  EXPECT_TRUE(rules->BallsInPool().Contains(nine));
  EXPECT_TRUE(nine->IsInGame());
  // Clear of every other ball.
  for (Ball* other : rules->BallsInPool()) {
    if (other == nine) continue;
    const Fix64Vec3 d = nine->Position() - other->Position();
    EXPECT_FALSE(d.x * d.x + d.z * d.z < Fix64(1)) << other->BallID();
  }
}

}  // namespace
