// The rules facade over the scene's two rules components, the legal-target
// test by group (8-ball) and by the minimum ball (9-ball), and the cue
// state's nearest-ball search passing only legal balls.

#include <gtest/gtest.h>

#include <any>
#include <limits>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "poolphysics/TableLayout.h"
#include "poolphysics/TableSceneBuilder.h"
#include "rules/Pool8BallGameStates.h"
#include "rules/Pool9BallGameStates.h"
#include "rules/PoolRules8Ball.h"
#include "rules/PoolRules9Ball.h"
#include "rules/PoolRulesBase.h"
#include "tableplay/control/ControlScene.h"
#include "tableplay/match/IInGameDriver.h"
#include "tableplay/match/InGamePoolRulesHelper.h"
#include "tableplay/match/InGameDriverStandIn.h"

namespace MatchTest {
namespace {

using Orvane::PoolControl::IInGameDriver;
using Orvane::PoolControl::InGamePoolRulesHelper;
using Orvane::PoolControl::RulesType;
using Orvane::PoolPhysics::Ball;
using Orvane::Rules::PoolRules8Ball;
using Orvane::Rules::PoolRules9Ball;
using Orvane::Rules::PoolRulesBase;
using Orvane::Rules::Cycle::PoolPhase;
using Phase8 = PoolRules8Ball::PlayerPhase;

// The standard table and both rules components, each on an object of its
// own that is inactive until the facade chooses it.
class MatchScene : public EngineTest::RuntimeFixture {
 protected:
  // Runs before each test, so every case starts from a newly built table and a facade on which no
  // rules type has been chosen yet.
  void SetUp() override {
    Orvane::PoolPhysics::TableLayout layout;
    std::string error;
    // A fatal assertion here ends the setup, and gtest then skips the test body, so no test runs
    // against a table that was never built.
    ASSERT_TRUE(Orvane::PoolPhysics::TableLayout::TryLoad(std::string(PROJECT_ASSETS_DIR) + "/tables/standard.json",
                                                          layout, error))
        << error;
    table = Orvane::PoolPhysics::TableSceneBuilder::Build(layout);
    eightObject = Engine::SceneObject::Create("Rules8Ball");
    // Each object is deactivated before its component is added, so the component never sits on an
    // active object until a test chooses its rules type.
    eightObject->SetActive(false);
    eight = eightObject->AddComponent<PoolRules8Ball>();
    nineObject = Engine::SceneObject::Create("Rules9Ball");
    nineObject->SetActive(false);
    nine = nineObject->AddComponent<PoolRules9Ball>();
    helper.eightBall = eight;
    helper.nineBall = nine;
  }

  // Searches by id rather than by index, so tests need not know the order of the table's balls.
  // The result is null when no ball carries the id.
  Ball* BallWithId(int id) const {
    for (Ball* b : table.balls) {
      if (b->BallID() == id) return b;
    }
    return nullptr;
  }

  // The driver's own rulesHelper is wired to the same two components but is separate from the
  // fixture's helper. No rules type is chosen here, so tests that depend on one call SetRulesType
  // on the driver's helper.
  InGameDriverStandIn* MakeDriver() {
    auto* driver = Engine::SceneObject::Create("Driver")->AddComponent<InGameDriverStandIn>();
    driver->rulesHelper.eightBall = eight;
    driver->rulesHelper.nineBall = nine;
    return driver;
  }

  Orvane::PoolPhysics::TableSceneBuilder::TableObjects table;
  Engine::SceneObject* eightObject = nullptr;
  Engine::SceneObject* nineObject = nullptr;
  PoolRules8Ball* eight = nullptr;
  PoolRules9Ball* nine = nullptr;
  InGamePoolRulesHelper helper;
};

TEST_F(MatchScene, ChoosingTheRulesActivatesThatComponentAloneAndMakesItTheScenesRules) {
  struct Case {
    const char* name;
    RulesType type;
  } cases[] = {{"8-ball", RulesType::EightBall},
               {"9-ball", RulesType::NineBall},
               {"8-ball again, once both have been active", RulesType::EightBall}};
  // The cases run in order on one helper. The third returns to 8-ball, which checks that a
  // component that has already been active is switched off and on again correctly.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    helper.SetRulesType(c.type);
    const bool isEight = c.type == RulesType::EightBall;
    // One branch is cast to the base because the conditional operator finds no common type for two
    // pointers to sibling classes; the other branch then converts implicitly.
    PoolRulesBase* chosen = isEight ? static_cast<PoolRulesBase*>(eight) : nine;
    PoolRulesBase* other = isEight ? static_cast<PoolRulesBase*>(nine) : eight;
    EXPECT_EQ(helper.GetRulesType(), c.type);
    EXPECT_EQ(helper.GetCurrenctPoolRules(), chosen);
    EXPECT_TRUE(chosen->IsActiveAndEnabled());
    EXPECT_FALSE(other->IsActiveAndEnabled());
    EXPECT_EQ(PoolRulesBase::Instance(), chosen);
  }
}

TEST_F(MatchScene, EveryCallGoesToTheChosenRules) {
  helper.SetRulesType(RulesType::NineBall);
  // Written straight to the component that is not chosen. If a facade call reached the wrong
  // rules, this 30 would turn into 99.
  eight->SetTimeLimit(30.0f);
  helper.SetTimeLimit(99.0f);
  helper.SetRemainTime(12.5f);
  EXPECT_EQ(helper.TimeLimit(), 99.0f);
  EXPECT_EQ(nine->TimeLimit(), 99.0f);
  EXPECT_EQ(nine->RemainTime(), 12.5f);
  EXPECT_EQ(eight->TimeLimit(), 30.0f);
  // Only the limit was set on the 8-ball side, and its remaining time is expected to read the same
  // 30, untouched by the 12.5 given to the other rules.
  EXPECT_EQ(eight->RemainTime(), 30.0f);

  Orvane::Rules::Pool9BallGameStates states;
  states.SetRandomSeed(5);
  // Turn 6 and player 1 are both nonzero, so the checks below cannot be met by values that were
  // simply left at zero.
  states.SetPlayTurn(6);
  states.SetCurrentPlayerTurn(1);
  helper.ResoreGame({}, &states);
  EXPECT_EQ(nine->Cycle().CurrentPhase(), PoolPhase::GameRestore);
  EXPECT_EQ(helper.GameTurn(), 6);
  EXPECT_EQ(helper.PlayerTurn(), 1);
  ASSERT_EQ(helper.AllPlayers().size(), 2u);
  EXPECT_EQ(helper.CurrentPlayer(), nine->AllPlayers()[1]);
  // The verdict is kept in a named variable because the pointer form of any_cast needs its
  // address. That form gives null on a type mismatch instead of throwing, so the held type can be
  // checked with a plain expectation.
  const std::any nineVerdict = helper.GetParseResult();
  EXPECT_NE(std::any_cast<PoolRules9Ball::ParseBallResult>(&nineVerdict), nullptr);

  helper.SetRulesType(RulesType::EightBall);
  Orvane::Rules::Pool8BallGameStates eightStates;
  eightStates.SetRandomSeed(5);
  helper.InitGame({}, &eightStates);
  EXPECT_EQ(eight->Cycle().CurrentPhase(), PoolPhase::GameInit);
  // The limit set on this component at the start is still there after the switch and InitGame; the
  // 99 belongs to the 9-ball component alone.
  EXPECT_EQ(helper.TimeLimit(), 30.0f);
  EXPECT_EQ(helper.CurrentPlayer(), eight->AllPlayers()[0]);
  const std::any verdict = helper.GetParseResult();
  EXPECT_NE(std::any_cast<PoolRules8Ball::Parse8BallResult>(&verdict), nullptr);
}

TEST_F(MatchScene, WithoutItsComponentTheFacadeAnswersNothingAndWritesNothing) {
  // Neither component pointer is assigned, so choosing a type below selects rules that do not
  // exist. Reads must then give null, zero or empty, and writes must leave no trace.
  InGamePoolRulesHelper empty;
  empty.SetRulesType(RulesType::NineBall);
  empty.SetTimeLimit(99.0f);
  empty.InitGame({}, nullptr);
  EXPECT_EQ(empty.GetCurrenctPoolRules(), nullptr);
  EXPECT_EQ(empty.CurrentPlayer(), nullptr);
  EXPECT_TRUE(empty.AllPlayers().empty());
  EXPECT_EQ(empty.TimeLimit(), 0.0f);
  EXPECT_EQ(empty.RemainTime(), 0.0f);
  EXPECT_EQ(empty.GameTurn(), 0);
  EXPECT_FALSE(empty.GetParseResult().has_value());
  empty.RefreshMinBall();
  EXPECT_EQ(empty.MinBall(), nullptr);
}

TEST_F(MatchScene, WithoutADriverEveryBallIsLegal) {
  // The legality test is static and takes no driver, so this precondition matters: a driver left
  // registered would decide the answers below.
  ASSERT_EQ(IInGameDriver::Find(), nullptr);
  for (int id : {0, 1, 8, 9, 15}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(InGamePoolRulesHelper::IsCurrentBallValid(BallWithId(id)));
  }
}

TEST_F(MatchScene, InEightBallTheLegalTargetsAreTheGroupOfThePhaseToPlay) {
  InGameDriverStandIn* driver = MakeDriver();
  driver->rulesHelper.SetRulesType(RulesType::EightBall);
  ASSERT_EQ(IInGameDriver::Find(), driver);
  // Solids are 1 to 7 and stripes 9 to 15, with 7, 9 and 15 testing the edges. The black is legal
  // only at match point, except that an undefined phase filters nothing and lets even the cue ball
  // through.
  struct Case {
    const char* name;
    Phase8 phase;
    int ball;
    bool legal;
  } cases[] = {
      {"break: a solid", Phase8::Break, 1, true},
      {"break: a stripe", Phase8::Break, 15, true},
      {"break: the black", Phase8::Break, 8, false},
      {"break: the cue ball", Phase8::Break, 0, false},
      {"open table: a stripe", Phase8::UnSelected, 9, true},
      {"open table: the black", Phase8::UnSelected, 8, false},
      {"solids: a solid", Phase8::SelectSolid, 7, true},
      {"solids: a stripe", Phase8::SelectSolid, 12, false},
      {"stripes: a stripe", Phase8::SelectStripe, 12, true},
      {"stripes: a solid", Phase8::SelectStripe, 3, false},
      {"stripes: the black", Phase8::SelectStripe, 8, false},
      {"match point: the black", Phase8::MatchPoint, 8, true},
      {"match point: a solid", Phase8::MatchPoint, 1, false},
      {"no phase yet: the black", Phase8::Undefined, 8, true},
      {"no phase yet: the cue ball", Phase8::Undefined, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    eight->SetCurrentPlayerState(c.phase);
    EXPECT_EQ(InGamePoolRulesHelper::IsCurrentBallValid(BallWithId(c.ball)), c.legal);
  }
}

TEST_F(MatchScene, TheGroupIsThatOfThePlayerToPlay) {
  MakeDriver()->rulesHelper.SetRulesType(RulesType::EightBall);
  Orvane::Rules::Pool8BallGameStates states;
  states.SetCurrentPlayerTurn(1);
  // Index 0 holds solids and index 1 stripes, and the turn is 1, so ball 10 passes and ball 2
  // fails. Reading the other player's phase would reverse both results.
  states.SetPlayerPhases(std::array<Phase8, 2>{Phase8::SelectSolid, Phase8::SelectStripe});
  eight->InjectGameStates(&states);
  EXPECT_TRUE(InGamePoolRulesHelper::IsCurrentBallValid(BallWithId(10)));
  EXPECT_FALSE(InGamePoolRulesHelper::IsCurrentBallValid(BallWithId(2)));
}

TEST_F(MatchScene, InNineBallTheLegalTargetIsTheLowestBallInPlay) {
  InGameDriverStandIn* driver = MakeDriver();
  InGamePoolRulesHelper& facade = driver->rulesHelper;
  facade.SetRulesType(RulesType::NineBall);
  // A reference to the component's own collection, so clearing and removing here changes what
  // RefreshMinBall reads.
  auto& inPlay = nine->BallsInPool();
  inPlay.Clear();
  // The ids are added out of order, so the minimum cannot come from position. The cue ball, 0, is
  // the lowest id present and must still not be picked.
  for (int id : {0, 9, 4, 2, 6}) inPlay.Add(BallWithId(id));

  // No minimum ball known yet: any ball.
  EXPECT_TRUE(InGamePoolRulesHelper::IsCurrentBallValid(BallWithId(9)));

  struct Case {
    const char* name;
    std::vector<int> leave;  // balls taken out of play before the refresh
    int minimum;             // -1: none
  } cases[] = {
      {"full", {}, 2},
      {"the 2 potted", {2}, 4},
      {"only the 9 left", {4, 6}, 9},
      {"only the cue ball left", {9}, -1},
  };
  // Removals accumulate across the cases: 9, 4, 2, 6 gives 2; without the 2 it gives 4; without 4
  // and 6 it gives 9; without the 9 only the cue ball is left and there is no minimum.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int id : c.leave) inPlay.Remove(BallWithId(id));
    facade.RefreshMinBall();
    if (c.minimum < 0) {
      EXPECT_EQ(facade.MinBall(), nullptr);
      // With no minimum the filter is off, so even 1 and 5, which were never put in play, are
      // accepted.
      for (int id : {1, 5, 9}) EXPECT_TRUE(InGamePoolRulesHelper::IsCurrentBallValid(BallWithId(id)));
      continue;
    }
    ASSERT_NE(facade.MinBall(), nullptr);
    EXPECT_EQ(facade.MinBall()->BallID(), c.minimum);
    for (int id = 1; id <= 9; ++id) {
      EXPECT_EQ(InGamePoolRulesHelper::IsCurrentBallValid(BallWithId(id)), id == c.minimum) << "ball " << id;
    }
  }
}

TEST_F(MatchScene, TheMinimumBallIsKeptUntilTheNextRefresh) {
  InGamePoolRulesHelper& facade = MakeDriver()->rulesHelper;
  facade.SetRulesType(RulesType::NineBall);
  // The minimum is set by hand to 3 while the pool ends up holding only 5. With no refresh in
  // between, 3 stays the legal target and 5 is refused, so changing the pool alone does not move
  // the target.
  facade.SetMinBall(BallWithId(3));
  nine->BallsInPool().Clear();
  nine->BallsInPool().Add(BallWithId(5));
  EXPECT_TRUE(InGamePoolRulesHelper::IsCurrentBallValid(BallWithId(3)));
  EXPECT_FALSE(InGamePoolRulesHelper::IsCurrentBallValid(BallWithId(5)));
}

TEST_F(MatchScene, ADriverIsForgottenWithItsComponentAndAnotherComponentIsRefused) {
  InGameDriverStandIn* driver = MakeDriver();
  ASSERT_EQ(IInGameDriver::Find(), driver);
  IInGameDriver::Register(eight);  // a component, but no driver
  EXPECT_EQ(IInGameDriver::Find(), driver);
  driver->GetSceneObject()->Destroy();
  // The lookup is checked only after a frame has run, so that the requested destruction has taken
  // effect.
  Frame();
  EXPECT_EQ(IInGameDriver::Find(), nullptr);
  EXPECT_TRUE(InGamePoolRulesHelper::IsCurrentBallValid(BallWithId(8)));
}

// The cue state's nearest ball, through the legal-target test.
class NearestLegalBall : public ControlTest::ControlScene {
 protected:
  void SetUp() override {
    BuildControls();
    BuildTable();
    Build8BallRules();
  }
  // The nearest ball in play to the cue ball among the ids that pass.
  Ball* Nearest(bool (*pass)(int)) const {
    Ball* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    const auto& balls = rules->BallsInGame();
    // Starts at 1 because index 0 is the cue ball, which serves as the origin for the distances.
    for (int i = 1; i < balls.Count(); ++i) {
      Ball* b = balls[i];
      if (!rules->BallsInPool().Contains(b) || !pass(b->BallID())) continue;
      const float d = static_cast<float>((b->Position() - balls[0]->Position()).GetMagnitude());
      // The strict comparison keeps the earlier ball on a tie. If nothing passes, the result stays
      // null.
      if (d < bestDistance) {
        bestDistance = d;
        best = b;
      }
    }
    return best;
  }
};

TEST_F(NearestLegalBall, PassesOverTheBallsTheDriverRejects) {
  struct Case {
    const char* name;
    bool withDriver;
    Phase8 phase;
    // A plain function pointer is enough because none of the lambdas captures anything.
    bool (*pass)(int);
  } cases[] = {
      {"no driver", false, Phase8::SelectStripe, [](int) { return true; }},
      {"stripes", true, Phase8::SelectStripe, [](int id) { return id >= 9; }},
      {"solids", true, Phase8::SelectSolid, [](int id) { return id >= 1 && id <= 7; }},
      {"match point", true, Phase8::MatchPoint, [](int id) { return id == 8; }},
  };
  InGameDriverStandIn* driver = nullptr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The driver is created once and stays for the remaining cases, so the case without a driver
    // has to come first. It sets the stripes phase as well, showing that the phase is ignored when
    // no driver is present.
    if (c.withDriver && driver == nullptr) {
      driver = Engine::SceneObject::Create("Driver")->AddComponent<InGameDriverStandIn>();
      // SetRulesType is not called here, so the filtering relies on the driver's helper already
      // being on 8-ball.
      driver->rulesHelper.eightBall = rules;
    }
    rules->SetCurrentPlayerState(c.phase);
    Ball* expected = Nearest(c.pass);
    // Without this guard, a null expectation could match a null answer and the case would pass
    // without comparing any ball.
    ASSERT_NE(expected, nullptr);
    EXPECT_EQ(cue->GetNearestBall(), expected);
  }
}

}  // namespace
}  // namespace MatchTest
