// The computer players and the 8-ball auto-aim in a rules component on the
// standard table: which class an AI setting makes, the search one step per
// display frame and the strike in the frame it completes, a turn begin that
// restarts the search, the strike at the nearest legal ball when nothing
// passes (never a zero direction), the place a computer player with the
// cue ball in hand chooses for it, auto-aim and the computer player in a
// cut beyond 90 degrees, and the 9-ball computer player, which searches the
// 9-ball table in 8-ball form for the lowest ball.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "AiTestTable.h"
#include "engine/SceneObject.h"
#include "rules/Pool9BallGameStates.h"
#include "rules/PoolPlayer8Ball.h"
#include "rules/PoolPlayer8BallAI.h"
#include "rules/PoolPlayer9BallAI.h"
#include "rules/PoolRules8Ball.h"
#include "rules/PoolRules9Ball.h"
#include "rules/PoolRulesCtrl.h"
#include "rules/ai/BallInHandChoice.h"
#include "rules/ai/PoolAI8Ball.h"
#include "tableplay/IControl.h"

namespace {

using namespace AiTest;
using Orvane::PoolControl::IControl;
using Orvane::PoolPhysics::Fix64PhysImpulse;
using Orvane::Rules::Pool8BallPlayerSetting;
using Orvane::Rules::Pool9BallGameStates;
using Orvane::Rules::Pool9BallPlayerSetting;
using Orvane::Rules::PlayerType;
using Orvane::Rules::PoolPlayer;
using Orvane::Rules::PoolPlayer8Ball;
using Orvane::Rules::PoolPlayer8BallAI;
using Orvane::Rules::PoolPlayer9Ball;
using Orvane::Rules::PoolPlayer9BallAI;
using Orvane::Rules::PoolRules8Ball;
using Orvane::Rules::PoolRules9Ball;
using Orvane::Rules::PoolRulesCtrl;
using Phase9 = Orvane::Rules::Pool9BallPlayerPhase;

// One raised strike event.
struct StrikeSeen {
  int step = 0;  // the frame in which it was raised
  Fix64Vec3 cueBall;
  Engine::Vector3 aim;
  Engine::Vector2 siding;
  float elevation = -1.0f;
  float power = -1.0f;
  float needle = -1.0f;
  Fix64PhysImpulse impulse;
};

class AiRules : public AiTable {
 protected:
  void TearDown() override {
    rules8 = nullptr;
    rules9 = nullptr;
    AiTable::TearDown();
  }

  void Start8(Pool8BallGameStates states, PlayerType slot0, PlayerType slot1) {
    states.SetPlayerSetting(std::array<Pool8BallPlayerSetting, 2>{Pool8BallPlayerSetting(slot0, "zero"),
                                                                  Pool8BallPlayerSetting(slot1, "one")});
    rules8 = Engine::SceneObject::Create("Rules")->AddComponent<PoolRules8Ball>();
    rules8->SetTimeLimit(99.0f);
    PoolRulesCtrl::GetCtrl(rules8)->StartOrRestoreGame(&states);
  }
  void Start9(Pool9BallGameStates states, PlayerType slot0, PlayerType slot1) {
    states.SetPlayerSetting(std::array<Pool9BallPlayerSetting, 2>{Pool9BallPlayerSetting(slot0, "zero"),
                                                                  Pool9BallPlayerSetting(slot1, "one")});
    rules9 = Engine::SceneObject::Create("Rules")->AddComponent<PoolRules9Ball>();
    rules9->SetTimeLimit(99.0f);
    PoolRulesCtrl::GetCtrl(rules9)->StartOrRestoreGame(&states);
  }
  Orvane::Rules::PoolRulesBase* Rules() const {
    return rules8 != nullptr ? static_cast<Orvane::Rules::PoolRulesBase*>(rules8) : rules9;
  }
  PoolPlayer* Player(int slot) const { return Rules()->AllPlayers()[static_cast<std::size_t>(slot)]; }

  // Records the strike events of a computer player; with `route` each one
  // also becomes the player's strike order (as the match driver does).
  void Listen(int slot, bool route) {
    PoolPlayer* player = Player(slot);
    auto* control = dynamic_cast<IControl*>(player);
    ASSERT_NE(control, nullptr);
    IControl::StrikeCueBallCallback callback = control->OnStrikeCueBall();
    callback.Add(this, [this, player, route](Fix64Vec3 cue, Engine::Vector3 aim, Engine::Vector2 siding,
                                             float elevation, float power, float needle, Fix64PhysImpulse impulse) {
      // The frame in progress (the table counts a frame once it has run).
      strikes.push_back({table->StepCount() + 1, cue, aim, siding, elevation, power, needle, impulse});
      if (route) accepted.push_back(player->Strike(impulse));
    });
    control->SetOnStrikeCueBall(std::move(callback));
  }

  // Steps until the log holds `count` lines "[AI player] think start"; the
  // step of the last one (-1 when it did not come).
  int StepUntilThinkStart(int count = 1, int limit = 200) {
    for (int i = 0; i < limit; ++i) {
      if (log.Count("[AI player] think start") >= count) return table->StepCount();
      table->Step();
    }
    return -1;
  }
  void Steps(int count) {
    for (int i = 0; i < count; ++i) table->Step();
  }
  // A person's strike for the player to play, as soon as the rules aim:
  // the cue ball struck with `speed` along (x, 0, z).
  bool StrikeByHand(int slot, float x, float z, float speed) {
    for (int i = 0; i < 200 && !Rules()->CanStrike(); ++i) table->Step();
    Orvane::AI::StrikeUnit unit;
    unit.cueBallPos = Rules()->CueBall()->Position();
    unit.directShotHitPos = unit.cueBallPos + At(x, z);
    unit.power = Fix64(speed);
    return Player(slot)->Strike(unit.ToFix64PhysImpulse());
  }

  PoolRules8Ball* rules8 = nullptr;
  PoolRules9Ball* rules9 = nullptr;
  std::vector<StrikeSeen> strikes;
  std::vector<bool> accepted;
};

// A solid straight in front of the side pocket (10.2, 0): the cue ball at
// (-3, 0), the solid 5 at (5, 0), a stripe elsewhere.
Pool8BallGameStates StraightPot8() {
  return Table8({{0, At(-3.0f, 0.0f)}, {5, At(5.0f, 0.0f)}, {8, At(-5.0f, 12.0f)}, {12, At(-5.0f, -12.0f)}},
                Phase::SelectSolid, Phase::SelectStripe);
}

TEST_F(AiRules, AnAiSettingMakesTheComputerPlayerOfTheGame) {
  Start8(StraightPot8(), PlayerType::Default, PlayerType::AI);
  EXPECT_NE(dynamic_cast<PoolPlayer8Ball*>(Player(0)), nullptr);
  EXPECT_EQ(dynamic_cast<PoolPlayer8BallAI*>(Player(0)), nullptr);
  EXPECT_EQ(dynamic_cast<IControl*>(Player(0)), nullptr);
  EXPECT_NE(dynamic_cast<PoolPlayer8BallAI*>(Player(1)), nullptr);
  EXPECT_EQ(Player(0)->ID(), "zero");
  EXPECT_EQ(Player(1)->ID(), "one");
}

TEST_F(AiRules, AnAiSettingMakesTheNineBallComputerPlayer) {
  Start9(Pool9BallGameStates{}, PlayerType::AI, PlayerType::Default);
  EXPECT_NE(dynamic_cast<PoolPlayer9BallAI*>(Player(0)), nullptr);
  EXPECT_NE(dynamic_cast<PoolPlayer9Ball*>(Player(1)), nullptr);
  EXPECT_EQ(dynamic_cast<PoolPlayer9BallAI*>(Player(1)), nullptr);
  EXPECT_EQ(Player(0)->ID(), "zero");
}

TEST_F(AiRules, TheComputerPlayerStrikesTheBestShotInTheFrameItsSearchCompletes) {
  Start8(StraightPot8(), PlayerType::AI, PlayerType::Default);
  Listen(0, true);
  const int begin = StepUntilThinkStart();
  ASSERT_GE(begin, 0);
  // Frame of the turn begin: first resumption; six frames later the seventh.
  Steps(5);
  EXPECT_TRUE(strikes.empty());
  Steps(1);
  ASSERT_EQ(strikes.size(), 1u);
  EXPECT_EQ(strikes[0].step, begin + 6);
  EXPECT_TRUE(log.Contains("[AI player] think complete, wait for strike."));

  const Orvane::AI::PoolAI8Ball& brain = dynamic_cast<PoolPlayer8BallAI*>(Player(0))->Brain();
  const Orvane::AI::StrikeUnit& best = brain.StrikeUnits().front();
  ASSERT_TRUE(best.IsSuccess());
  EXPECT_EQ(best.targetBall, 5);
  EXPECT_EQ(strikes[0].cueBall, At(-3.0f, 0.0f));
  EXPECT_EQ(strikes[0].aim.x, 1.0f);
  EXPECT_EQ(strikes[0].aim.z, 0.0f);
  EXPECT_EQ(strikes[0].elevation, 0.0f);
  EXPECT_EQ(strikes[0].power, 1.0f);
  EXPECT_EQ(strikes[0].needle, 0.0f);
  EXPECT_EQ(strikes[0].impulse, best.ToFix64PhysImpulse());
  ASSERT_EQ(accepted.size(), 1u);
  EXPECT_TRUE(accepted[0]);  // the rules were aiming

  // The shot plays out: the solid drops into the side pocket.
  for (int i = 0; i < 2000 && table->Pots().empty(); ++i) table->Step();
  ASSERT_FALSE(table->Pots().empty());
  EXPECT_EQ(table->Pots().front().ball, 5);
  EXPECT_EQ(table->Pots().front().pocket, PocketNear(10.2f, 0.0f));
}

TEST_F(AiRules, ASecondTurnBeginRestartsTheSearch) {
  Start8(StraightPot8(), PlayerType::AI, PlayerType::Default);
  Listen(0, false);
  const int begin = StepUntilThinkStart();
  ASSERT_GE(begin, 0);
  Steps(3);
  dynamic_cast<PoolPlayer8BallAI*>(Player(0))->OnTurnBegin();
  const int again = table->StepCount();
  Steps(10);
  ASSERT_EQ(strikes.size(), 1u);  // the first search ended without a strike
  EXPECT_EQ(strikes[0].step, again + 6);
  EXPECT_EQ(log.Count("[AI player] think start"), 2);
  EXPECT_EQ(log.Count("[AI player] think complete, wait for strike."), 1);
}

TEST_F(AiRules, WithoutAListenerTheComputerPlayerThinksButStrikesNothing) {
  Start8(StraightPot8(), PlayerType::AI, PlayerType::Default);
  ASSERT_GE(StepUntilThinkStart(), 0);
  const Fix64Vec3 cueBefore = rules8->CueBall()->Position();
  Steps(30);
  EXPECT_EQ(log.Count("[AI player] think complete, wait for strike."), 1);
  EXPECT_FALSE(dynamic_cast<PoolPlayer8BallAI*>(Player(0))->Brain().StrikeUnits().empty());
  EXPECT_EQ(rules8->CueBall()->Position(), cueBefore);
  EXPECT_TRUE(table->Simulator().IsAllBallsSleeping());
}

// The black on (5, 0) ringed by the solids 1 to 5, every way to it blocked
// but the one to the side pocket, with player 0 on the black and the other
// on the stripes; the cue ball at cue.
Pool8BallGameStates BlackAmongTheSolids(Fix64Vec3 cue) {
  return Table8({{0, cue},
                 {8, At(5.0f, 0.0f)},
                 {1, At(5.62f, 2.42f)},
                 {2, At(5.62f, -2.42f)},
                 {3, At(4.07f, -1.17f)},
                 {4, At(3.5f, 0.0f)},
                 {5, At(4.07f, 1.17f)}},
                Phase::MatchPoint, Phase::SelectStripe);
}

// No candidate passes and the cue ball stands on the table's origin: the
// failed candidates' contact point is the zero vector, which would give no
// direction at all. The strike goes at the nearest legal ball instead.
TEST_F(AiRules, WhenNothingPassesTheComputerPlayerStrikesAtTheNearestLegalBall) {
  Start8(BlackAmongTheSolids(At(0.0f, 0.0f)), PlayerType::AI, PlayerType::Default);
  Listen(0, false);
  ASSERT_GE(StepUntilThinkStart(), 0);
  Steps(6);
  ASSERT_EQ(strikes.size(), 1u);
  const auto& units = dynamic_cast<PoolPlayer8BallAI*>(Player(0))->Brain().StrikeUnits();
  ASSERT_EQ(units.size(), 6u);
  for (const auto& u : units) EXPECT_FALSE(u.IsSuccess());
  EXPECT_EQ(units.front().directShotHitPos, Fix64Vec3::Zeros);  // what the old play aimed at
  EXPECT_EQ(strikes[0].aim.x, 1.0f);                            // at the black, (5, 0)
  EXPECT_EQ(strikes[0].aim.z, 0.0f);
  EXPECT_EQ(strikes[0].impulse.LinearImpulse.x, Fix64(80));
  EXPECT_NE(strikes[0].impulse.LinearImpulse, Fix64Vec3::Zeros);
}

// The person in slot 0 nudges the cue ball without touching a ball: a foul
// that gives the computer player in slot 1 (stripes) the cue ball in hand.
// From where the cue ball stands (near (8, -10)) the stripe 12 on (5, 0)
// goes only at a cut of more than 30 degrees; a place of the grid gives a
// straighter pot. The computer player tries the places, one trial search
// per frame, drops the cue ball on the winner and pots from there.
TEST_F(AiRules, WithTheCueBallInHandTheComputerPlayerPlacesItWhereItsBestPotIs) {
  Start8(Table8({{0, At(8.0f, -10.2f)}, {3, At(-5.0f, 12.0f)}, {12, At(5.0f, 0.0f)}}, Phase::SelectSolid,
                Phase::SelectStripe),
         PlayerType::Default, PlayerType::AI);
  Listen(1, true);
  ASSERT_TRUE(StrikeByHand(0, 0.0f, 1.0f, 0.5f));
  const int begin = StepUntilThinkStart();
  ASSERT_GE(begin, 0);
  ASSERT_TRUE(rules8->ParseResultValue().HandleCueBall) << rules8->ParseResultValue().ToString();
  EXPECT_TRUE(rules8->CueBallInHand());
  EXPECT_EQ(rules8->CurrentPlayerTurn(), 1);
  Orvane::PoolPhysics::Ball* cue = rules8->CueBall();
  const Fix64Vec3 start = cue->Position();

  // What the search finds from where the cue ball stands.
  PoolPlayer8BallAI* ai = dynamic_cast<PoolPlayer8BallAI*>(Player(1));
  Orvane::AI::PoolAI8Ball probe;
  ASSERT_TRUE(probe.Initialize(&table->Simulator()));
  probe.GetThink(*rules8->GetCurrent8BallGameStates()).RunToEnd();
  const std::optional<Orvane::AI::StrikeUnit> fromStart = Orvane::Rules::ComputerPlayerControl::PlayablePot(probe);
  ASSERT_TRUE(fromStart.has_value());
  EXPECT_EQ(fromStart->targetBall, 12);
  EXPECT_LT(fromStart->Score, 90);

  // One trial per frame: where it stands, then every droppable grid place.
  const std::vector<Fix64Vec3> grid =
      Orvane::AI::BallInHandChoice::Places(rules8->HandleBallSys()->SetConstraint(), cue->Radius());
  int trials = 1;
  for (const Fix64Vec3& place : grid) trials += rules8->HandleBallSys()->CheckDropBall(cue, place) ? 1 : 0;
  Steps(trials - 1);
  EXPECT_EQ(cue->Position(), start);
  EXPECT_TRUE(strikes.empty());
  Steps(1);  // the cue ball is dropped, the player's own search begins
  const Fix64Vec3 placed = cue->Position();
  EXPECT_NE(std::find(grid.begin(), grid.end(), placed), grid.end());
  EXPECT_TRUE(log.Contains("[AI player] ball in hand: cue ball placed at"));
  Steps(5);
  EXPECT_TRUE(strikes.empty());
  Steps(1);
  ASSERT_EQ(strikes.size(), 1u);
  EXPECT_EQ(strikes[0].step, begin + trials + 6);
  EXPECT_EQ(strikes[0].cueBall, placed);
  const std::optional<Orvane::AI::StrikeUnit> pot = Orvane::Rules::ComputerPlayerControl::PlayablePot(ai->Brain());
  ASSERT_TRUE(pot.has_value());
  EXPECT_EQ(pot->targetBall, 12);
  EXPECT_GT(pot->Score, fromStart->Score);
  EXPECT_EQ(strikes[0].impulse, pot->ToFix64PhysImpulse());
  ASSERT_EQ(accepted.size(), 1u);
  EXPECT_TRUE(accepted[0]);
  for (int i = 0; i < 3000 && table->Pots().empty(); ++i) table->Step();
  ASSERT_FALSE(table->Pots().empty());
  EXPECT_EQ(table->Pots().front().ball, 12);
  EXPECT_EQ(table->Pots().front().pocket, pot->targetPocket);
}

// The cue state asks the player on turn for an auto-aim suggestion at every
// turn begin, a computer player too: the suggestion strikes nothing, and the
// turn's own search goes on to its one strike (with the cue ball in hand,
// from the place where it drops the ball).
TEST_F(AiRules, AnAutoAimSuggestionNeitherStrikesNorEndsTheComputerPlayersSearch) {
  struct Case {
    const char* name;
    bool cueBallInHand;
    int askAfter;  // frames after the turn begin
  };
  const Case cases[] = {
      {"in the frame of the turn begin", false, 0},
      {"during the search", false, 3},
      {"with the cue ball in hand, before it is placed", true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    strikes.clear();
    accepted.clear();
    const int completions = log.Count("[AI player] think complete, wait for strike.");
    int slot = 0;
    if (c.cueBallInHand) {
      Start8(Table8({{0, At(8.0f, -10.2f)}, {3, At(-5.0f, 12.0f)}, {12, At(5.0f, 0.0f)}}, Phase::SelectSolid,
                    Phase::SelectStripe),
             PlayerType::Default, PlayerType::AI);
      slot = 1;
      Listen(1, true);
      ASSERT_TRUE(StrikeByHand(0, 0.0f, 1.0f, 0.5f));
    } else {
      Start8(StraightPot8(), PlayerType::AI, PlayerType::Default);
      Listen(0, true);
    }
    ASSERT_GE(StepUntilThinkStart(log.Count("[AI player] think start") + 1), 0);
    const Fix64Vec3 start = Rules()->CueBall()->Position();
    Steps(c.askAfter);
    Fix64Vec3 cueBallPos;
    Engine::Vector3 aim;
    Engine::Vector2 siding;
    float depressed = 0.0f;
    Player(slot)->TryFindBestHit(cueBallPos, aim, siding, depressed);
    EXPECT_TRUE(strikes.empty());
    Steps(100);
    ASSERT_EQ(strikes.size(), 1u);
    EXPECT_EQ(log.Count("[AI player] think complete, wait for strike.") - completions, 1);
    const std::optional<Orvane::AI::StrikeUnit> pot = Orvane::Rules::ComputerPlayerControl::PlayablePot(
        dynamic_cast<PoolPlayer8BallAI*>(Player(slot))->Brain());
    ASSERT_TRUE(pot.has_value());
    EXPECT_EQ(strikes[0].impulse, pot->ToFix64PhysImpulse());
    EXPECT_EQ(strikes[0].cueBall, pot->cueBallPos);
    if (c.cueBallInHand) {
      EXPECT_NE(strikes[0].cueBall, start) << "struck from where the ball was dropped";
    }
  }
}

// With the cue ball in hand on the line of a straight pot (score 100, which
// no place of the grid can beat), the cue ball stays where it stands.
TEST_F(AiRules, WithTheCueBallInHandOnAStraightPotTheComputerPlayerLeavesItWhereItIs) {
  Start8(Table8({{0, At(-3.0f, 0.0f)}, {3, At(-5.0f, 12.0f)}, {12, At(5.0f, 0.0f)}}, Phase::SelectSolid,
                Phase::SelectStripe),
         PlayerType::Default, PlayerType::AI);
  Listen(1, true);
  ASSERT_TRUE(StrikeByHand(0, 1.0f, 0.0f, 0.5f));  // along the line, short of the stripe
  ASSERT_GE(StepUntilThinkStart(), 0);
  ASSERT_TRUE(rules8->CueBallInHand());
  const Fix64Vec3 start = rules8->CueBall()->Position();
  EXPECT_EQ(start.z, Fix64::Zero);
  for (int i = 0; i < 200 && strikes.empty(); ++i) table->Step();
  ASSERT_EQ(strikes.size(), 1u);
  EXPECT_EQ(strikes[0].cueBall, start);
  EXPECT_EQ(rules8->CueBall()->Position(), start);
  EXPECT_FALSE(log.Contains("[AI player] ball in hand: cue ball placed at"));
  const auto& best = dynamic_cast<PoolPlayer8BallAI*>(Player(1))->Brain().StrikeUnits().front();
  EXPECT_TRUE(best.IsSuccess());
  EXPECT_EQ(best.Score, 100);
}

// Without the cue ball in hand (a plain miss passes the turn) the computer
// player searches from where the cue ball stands and tries no place.
TEST_F(AiRules, WithoutTheCueBallInHandTheComputerPlayerTriesNoPlace) {
  Start8(Table8({{0, At(8.0f, -10.2f)}, {3, At(-5.0f, -10.2f)}, {12, At(5.0f, 0.0f)}}, Phase::SelectSolid,
                Phase::SelectStripe),
         PlayerType::Default, PlayerType::AI);
  Listen(1, false);
  // Straight at the solid, which runs into the cushion: a legal miss, the
  // turn passes.
  ASSERT_TRUE(StrikeByHand(0, -1.0f, 0.0f, 10.0f));
  const int begin = StepUntilThinkStart(1, 5000);
  ASSERT_GE(begin, 0);
  ASSERT_FALSE(rules8->ParseResultValue().HandleCueBall) << rules8->ParseResultValue().ToString();
  EXPECT_FALSE(rules8->CueBallInHand());
  EXPECT_EQ(rules8->CurrentPlayerTurn(), 1);
  const Fix64Vec3 start = rules8->CueBall()->Position();
  Steps(6);
  ASSERT_EQ(strikes.size(), 1u);
  EXPECT_EQ(strikes[0].step, begin + 6);
  EXPECT_EQ(strikes[0].cueBall, start);
}

// A pot whose cut lies beyond 90 degrees is no playable shot: auto-aim
// answers false, and the computer player strikes at the nearest legal ball.
// The black among the solids, the cue ball on the side pocket's side of it
// at (7, 1.5).
Pool8BallGameStates CutBeyondNinety() { return BlackAmongTheSolids(At(7.0f, 1.5f)); }

TEST_F(AiRules, AutoAimFindsNoShotInACutBeyondNinetyDegrees) {
  Start8(CutBeyondNinety(), PlayerType::Default, PlayerType::Default);
  Steps(4);
  Fix64Vec3 cue;
  Engine::Vector3 aim;
  Engine::Vector2 siding;
  float depressed = 1.0f;
  EXPECT_FALSE(Player(0)->TryFindBestHit(cue, aim, siding, depressed));
  EXPECT_EQ(cue, At(7.0f, 1.5f));
  EXPECT_EQ(aim.z, 1.0f);
  EXPECT_FALSE(Player(0)->TryGetTargetHit(8, cue, aim, siding, depressed));
  const auto& units = dynamic_cast<PoolPlayer8Ball*>(Player(0))->Brain().StrikeUnits();
  ASSERT_EQ(units.size(), 6u);
  for (const auto& u : units) EXPECT_FALSE(u.IsSuccess());
}

TEST_F(AiRules, InACutBeyondNinetyDegreesTheComputerPlayerStrikesAtTheNearestLegalBall) {
  Start8(CutBeyondNinety(), PlayerType::AI, PlayerType::Default);
  Listen(0, false);
  ASSERT_GE(StepUntilThinkStart(), 0);
  Steps(6);
  ASSERT_EQ(strikes.size(), 1u);
  const Fix64Vec3 way = (At(5.0f, 0.0f) - At(7.0f, 1.5f)).Normalize();
  EXPECT_EQ(strikes[0].aim.x, Engine::Vector3(way).x);
  EXPECT_EQ(strikes[0].aim.z, Engine::Vector3(way).z);
}

TEST_F(AiRules, EightBallAutoAimReturnsTheBestPlayableShotInOneCall) {
  Start8(StraightPot8(), PlayerType::Default, PlayerType::Default);
  Steps(4);
  Fix64Vec3 cue;
  Engine::Vector3 aim;
  Engine::Vector2 siding(1.0f, 1.0f);
  float depressed = 1.0f;
  ASSERT_TRUE(Player(0)->TryFindBestHit(cue, aim, siding, depressed));
  const auto& units = dynamic_cast<PoolPlayer8Ball*>(Player(0))->Brain().StrikeUnits();
  ASSERT_FALSE(units.empty());
  EXPECT_FALSE(dynamic_cast<PoolPlayer8Ball*>(Player(0))->Brain().IsThinking());
  EXPECT_EQ(cue, units.front().cueBallPos);
  EXPECT_EQ(aim.x, 1.0f);
  EXPECT_EQ(aim.z, 0.0f);
  EXPECT_EQ(siding.x, 0.0f);
  EXPECT_EQ(depressed, 0.0f);
  ASSERT_TRUE(Player(0)->TryGetTargetHit(5, cue, aim, siding, depressed));
  EXPECT_EQ(aim.x, 1.0f);
}

TEST_F(AiRules, EightBallAutoAimWithoutAPassingCandidateSuggestsTheCueBallStraightAhead) {
  Start8(StraightPot8(), PlayerType::Default, PlayerType::Default);
  Steps(4);
  Fix64Vec3 cue;
  Engine::Vector3 aim;
  Engine::Vector2 siding(1.0f, 1.0f);
  float depressed = 1.0f;
  // The stripe 12 while the player has the solids.
  EXPECT_FALSE(Player(0)->TryGetTargetHit(12, cue, aim, siding, depressed));
  EXPECT_EQ(cue, rules8->CueBall()->Position());
  EXPECT_EQ(aim.x, 0.0f);
  EXPECT_EQ(aim.y, 0.0f);
  EXPECT_EQ(aim.z, 1.0f);
  EXPECT_EQ(siding.x, 0.0f);
  EXPECT_EQ(siding.y, 0.0f);
  EXPECT_EQ(depressed, 0.0f);
}

TEST_F(AiRules, EightBallAutoAimOnTheBreakHasNoPlayableShot) {
  Pool8BallGameStates states;
  states.SetRandomSeed(0);
  Start8(states, PlayerType::Default, PlayerType::Default);
  Steps(8);  // the rack is laid
  Fix64Vec3 cue;
  Engine::Vector3 aim;
  Engine::Vector2 siding;
  float depressed = 1.0f;
  EXPECT_FALSE(Player(0)->TryFindBestHit(cue, aim, siding, depressed));
  const auto& units = dynamic_cast<PoolPlayer8Ball*>(Player(0))->Brain().StrikeUnits();
  EXPECT_EQ(units.size(), 84u);
  EXPECT_EQ(cue, rules8->CueBall()->Position());
  EXPECT_EQ(aim.z, 1.0f);
}

TEST(NineBallForm, TheLowestBallGivesThePhaseOfTheEightBallTable) {
  struct Row {
    std::vector<int> balls;
    int lowest;
    Phase phase;
  };
  const Row rows[] = {
      {{0, 3, 5, 9}, 3, Phase::UnSelected},
      {{0, 9, 8}, 8, Phase::MatchPoint},
      {{0, 9}, 9, Phase::UnSelected},
      {{9, 1}, 1, Phase::UnSelected},
  };
  for (const Row& r : rows) {
    Pool9BallGameStates nine;
    Orvane::Rules::BallPositionMap positions;
    for (int id : r.balls) positions.Set(id, At(static_cast<float>(id), 0.0f));
    nine.SetBallPositions(positions);
    nine.SetCurrentPlayerTurn(1);
    nine.SetRandomSeed(4);
    nine.SetPlayTurn(7);
    nine.SetPlayerPhases(std::array<Phase9, 2>{Phase9::Play, Phase9::Play});
    const auto form = PoolPlayer9BallAI::EightBallForm(nine);
    ASSERT_TRUE(form.has_value());
    EXPECT_EQ(form->lowestBall, r.lowest);
    EXPECT_EQ(form->table.CurrentPlayerTurn(), 1);
    EXPECT_EQ(form->table.RandomSeed(), 4);
    EXPECT_EQ(form->table.PlayTurn(), 7);
    ASSERT_TRUE(form->table.PlayerPhases().has_value());
    EXPECT_EQ((*form->table.PlayerPhases())[1], r.phase);
    EXPECT_EQ(form->table.BallPositions()->Count(), static_cast<int>(r.balls.size()));
  }
  Pool9BallGameStates cueOnly;
  Orvane::Rules::BallPositionMap positions;
  positions.Set(0, At(0.0f, 0.0f));
  cueOnly.SetBallPositions(positions);
  EXPECT_FALSE(PoolPlayer9BallAI::EightBallForm(cueOnly).has_value());
  EXPECT_FALSE(PoolPlayer9BallAI::EightBallForm(Pool9BallGameStates{}).has_value());
}

// The 9-ball computer player strikes, and only at the lowest ball: the 2
// lies straight in front of the side pocket, but the 1 must be hit first.
TEST_F(AiRules, TheNineBallComputerPlayerStrikesAtTheLowestBall) {
  Pool9BallGameStates states;
  Orvane::Rules::BallPositionMap positions;
  positions.Set(0, At(-3.0f, 0.0f));
  positions.Set(1, At(-4.0f, 9.0f));
  positions.Set(2, At(5.0f, 0.0f));
  positions.Set(9, At(0.0f, -12.0f));
  states.SetBallPositions(positions);
  states.SetCurrentPlayerTurn(0);
  states.SetPlayerPhases(std::array<Phase9, 2>{Phase9::Play, Phase9::Play});
  Start9(states, PlayerType::AI, PlayerType::Default);
  Listen(0, true);
  const int begin = StepUntilThinkStart();
  ASSERT_GE(begin, 0);
  Steps(6);
  ASSERT_EQ(strikes.size(), 1u);
  EXPECT_EQ(strikes[0].step, begin + 6);
  const Orvane::AI::PoolAI8Ball& brain = dynamic_cast<PoolPlayer9BallAI*>(Player(0))->Brain();
  EXPECT_EQ(brain.AimAbles(), (std::vector<int32_t>{1}));
  for (const auto& u : brain.StrikeUnits()) {
    if (u.IsSuccess()) {
      EXPECT_EQ(u.targetBall, 1);
    }
  }
  const std::optional<Orvane::AI::StrikeUnit> shot = Orvane::Rules::ComputerPlayerControl::ChooseShot(brain);
  ASSERT_TRUE(shot.has_value());
  EXPECT_EQ(shot->targetBall, 1);
  EXPECT_EQ(strikes[0].impulse, shot->ToFix64PhysImpulse());
  ASSERT_EQ(accepted.size(), 1u);
  EXPECT_TRUE(accepted[0]);
  // The first contact of the shot is the 1: no wrong-hit foul.
  for (int i = 0; i < 3000 && rules9->Cycle().CurrentPhase() != Orvane::Rules::Cycle::PoolPhase::TurnEnding; ++i) {
    table->Step();
  }
  EXPECT_FALSE(rules9->ParseResultValue().Has(PoolRules9Ball::ResultFeature::WrongHit))
      << rules9->ParseResultValue().ToString();
  EXPECT_FALSE(rules9->ParseResultValue().Has(PoolRules9Ball::ResultFeature::NoHit));
}

}  // namespace
