/*
 * Checks how a game's state enters and leaves the rules object: snapshots, pots, breakdown, the
 * phase graph, the pause switches and which rules object is registered. A typical test takes
 * `rules` and `table` from the RulesScene fixture, starts a game with InitGame, advances it with
 * Run or RunUntilInPhase, and compares the rules' own lists with the state of the balls in the
 * scene. Snapshot positions come from SpotsFor and are exact, so they can be compared by equality.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/IPoolRulesService.h"
#include "rules/PoolGameStates.h"
#include "rules/PoolRulesVs.h"
#include "rules/RulesTestScene.h"
#include "rules/cycle/IngameTaskTools.h"
#include "simulator/PhysicsSimulator.h"

namespace {

using namespace RulesTest;
using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using Orvane::PoolPhysics::Pocket;
using Orvane::Rules::BallPositionMap;
using Orvane::Rules::PoolGameStates;
using Orvane::Rules::PoolRulesBase;
using Orvane::Rules::Cycle::IngameTaskTools;

// A position of its own for every ball id: x = id / 4, z = -id / 2 (exact).
Fix64Vec3 SpotOf(int id) { return Fix64Vec3(Fix64(id) >> 2, Fix64(0), -(Fix64(id) >> 1)); }

// Ball 0 is the cue ball, so a full table is 0 to 15. This is a free function because the
// parameter list further down is built outside the fixture, where the protected AllIds cannot be
// reached.
std::vector<int> AllIdsList() {
  std::vector<int> ids;
  for (int i = 0; i < 16; ++i) ids.push_back(i);
  return ids;
}

BallPositionMap SpotsFor(std::initializer_list<int> ids) {
  BallPositionMap map;
  for (int id : ids) map.Add(id, SpotOf(id));
  return map;
}

// Offers two views that should agree: PoolIds reads the list the rules keep, InPlayIds asks InPlay
// about each ball of the scene. A ball dropped from the list but left in play shows up only in the
// second.
class GameStates : public RulesScene {
 protected:
  std::vector<int> PoolIds() const {
    std::vector<int> ids;
    for (Ball* b : rules->BallsInPool()) ids.push_back(b->BallID());
    return ids;
  }
  std::vector<int> InPlayIds() const {
    std::vector<int> ids;
    for (Ball* b : table.balls) {
      if (InPlay(b)) ids.push_back(b->BallID());
    }
    return ids;
  }
  static std::vector<int> AllIds() { return AllIdsList(); }
};

// ---- injection ---------------------------------------------------------------------------

struct InjectCase {
  const char* name;
  // When false, InitGame gets a null pointer, and the case's seed, turn and positions have no
  // effect.
  bool hasSnapshot;
  std::optional<int32_t> seed;
  std::optional<int32_t> turn;
  // Unset means the whole table plays; a map that is set but empty means no ball does.
  std::optional<BallPositionMap> positions;
  int32_t expectedSeed;
  int32_t expectedTurn;
  std::vector<int> inPlay;  // in list order
  bool atSpots;             // the balls in play stand at SpotOf(id)
};

class InjectTest : public GameStates, public ::testing::WithParamInterface<InjectCase> {};

TEST_P(InjectTest, SetsTheTableAsTheSnapshotSays) {
  const InjectCase& c = GetParam();
  // A game before, with seed 7 and turn 3 and only two balls in play.
  PoolGameStates before;
  before.SetRandomSeed(7);
  before.SetPlayTurn(3);
  before.SetBallPositions(SpotsFor({4, 9}));
  rules->InitGame({}, &before);
  ASSERT_EQ(PoolIds(), (std::vector<int>{4, 9}));

  PoolGameStates snapshot;
  snapshot.SetRandomSeed(c.seed);
  snapshot.SetPlayTurn(c.turn);
  snapshot.SetBallPositions(c.positions);
  // Taken after the first game and in the order of table.balls, so a case without positions
  // expects each ball where that game left it, balls 4 and 9 included.
  std::vector<Fix64Vec3> scenePositions;
  for (Ball* b : table.balls) scenePositions.push_back(b->Position());
  rules->InitGame({}, c.hasSnapshot ? &snapshot : nullptr);

  EXPECT_EQ(rules->RandomSeed(), c.expectedSeed);
  EXPECT_EQ(rules->GameTurn(), c.expectedTurn);
  EXPECT_EQ(PoolIds(), c.inPlay);
  EXPECT_EQ(InPlayIds(), c.inPlay);
  // The game goes on knowing all sixteen balls; a snapshot only decides which of them play.
  EXPECT_EQ(rules->BallsInGame().Count(), 16);
  EXPECT_FALSE(rules->poolInitComplete);
  for (std::size_t i = 0; i < table.balls.size(); ++i) {
    const Ball* b = table.balls[i];
    if (!InPlay(b)) continue;
    EXPECT_EQ(b->Position(), c.atSpots ? SpotOf(b->BallID()) : scenePositions[i]) << "ball " << b->BallID();
  }
}

// A null snapshot keeps 7 and 3 from the game before, while a snapshot with unset fields gives 0
// and 0. SomeBalls passes 12, 3, 8 and expects 3, 8, 12, the table's order. Ids 99 and -1 match no
// ball, so of three entries only ball 1 plays.
INSTANTIATE_TEST_SUITE_P(
    Snapshots, InjectTest,
    ::testing::Values(
        // No snapshot: seed and turn keep their values, the whole table plays.
        InjectCase{"NoSnapshot", false, {}, {}, {}, 7, 3, AllIdsList(), false},
        InjectCase{"EveryFieldUnset", true, {}, {}, {}, 0, 0, AllIdsList(), false},
        InjectCase{"SeedAndTurn", true, 42, 5, {}, 42, 5, AllIdsList(), false},
        // Every ball the snapshot lacks leaves play, the first of the list too.
        InjectCase{"SomeBalls", true, 1, 2, SpotsFor({12, 3, 8}), 1, 2, {3, 8, 12}, true},
        InjectCase{"WithoutTheCueBall", true, {}, {}, SpotsFor({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}), 0,
                   0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, true},
        InjectCase{"EmptyPositions", true, {}, {}, BallPositionMap(), 0, 0, {}, true},
        InjectCase{"UnknownIdsAreIgnored", true, {}, {}, SpotsFor({99, 1, -1}), 0, 0, {1}, true}),
    [](const ::testing::TestParamInfo<InjectCase>& p) { return std::string(p.param.name); });

// Read before a step has run, the turn is still the injected 4; by the time TurnBegining is
// reached it has to be 5.
TEST_F(GameStates, ASnapshotTakenOutBeforeTheFirstStepEqualsTheInjectedOne) {
  PoolGameStates injected;
  injected.SetRandomSeed(11);
  injected.SetPlayTurn(4);
  injected.SetBallPositions(SpotsFor({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
  rules->ResoreGame({}, &injected);
  auto out = rules->GetCurrentGameStates();
  auto* plain = dynamic_cast<PoolGameStates*>(out.get());
  ASSERT_NE(plain, nullptr);
  EXPECT_TRUE(*plain == injected);
  EXPECT_TRUE(PoolGameStates::SameOrder(*plain->BallPositions(), *injected.BallPositions()));

  // A restored game continues with the snapshot's turn plus one.
  ASSERT_LT(RunUntilInPhase(PoolPhase::TurnBegining), 400);
  EXPECT_EQ(rules->GetCurrentGameStates()->PlayTurn(), 5);
}

// Positions go in as 9, 2, 5 and must come out as 2, 5, 9. Seed and turn were left unset and read
// 0.
TEST_F(GameStates, TheSnapshotOutFollowsTheBallsInPlayInListOrder) {
  PoolGameStates injected;
  injected.SetBallPositions(SpotsFor({9, 2, 5}));
  rules->InitGame({}, &injected);
  auto out = rules->GetCurrentGameStates();
  ASSERT_TRUE(out->BallPositions().has_value());
  std::vector<int> order;
  for (const auto& [id, position] : *out->BallPositions()) order.push_back(id);
  EXPECT_EQ(order, (std::vector<int>{2, 5, 9}));
  EXPECT_EQ(out->RandomSeed(), 0);
  EXPECT_EQ(out->PlayTurn(), 0);
  // The snapshot is the caller's: changing it changes nothing in the rules.
  out->SetBallPositions(BallPositionMap());
  EXPECT_EQ(rules->BallsInPool().Count(), 3);
}

// The snapshot is destroyed before any step runs, so a pointer kept by the rules would dangle
// during the three steps.
TEST_F(GameStates, InjectionKeepsNoReferenceToTheSnapshot) {
  auto snapshot = std::make_unique<PoolGameStates>();
  snapshot->SetRandomSeed(3);
  snapshot->SetBallPositions(SpotsFor({0, 6}));
  rules->InitGame({}, snapshot.get());
  snapshot.reset();
  Run(3);
  EXPECT_EQ(rules->RandomSeed(), 3);
  EXPECT_EQ(PoolIds(), (std::vector<int>{0, 6}));
}

// The first game leaves only ball 2 in play. The second has to bring back the hidden balls as
// well, which a search limited to visible balls, or to those of the last game, would not do.
TEST_F(GameStates, ASecondGameFindsTheWholeTableAgain) {
  PoolGameStates few;
  few.SetBallPositions(SpotsFor({2}));
  rules->InitGame({}, &few);  // fifteen balls leave play and are hidden
  rules->InitGame({}, nullptr);
  EXPECT_EQ(PoolIds(), AllIds());
  EXPECT_EQ(InPlayIds(), AllIds());
}

// Ball 6 is switched off before InitGame; with a root set it must still be counted and also put
// into play.
TEST_F(GameStates, UnderARootInactiveObjectsAreFoundToo) {
  rules->SetPoolRoot(table.root);
  BallWithId(6)->GetSceneObject()->SetActive(false);
  rules->InitGame({}, nullptr);
  EXPECT_EQ(rules->BallsInGame().Count(), 16);
  EXPECT_EQ(rules->CushionsInGame().Count(), static_cast<int>(table.cushions.size()));
  EXPECT_EQ(rules->PocketsInGame().Count(), static_cast<int>(table.pockets.size()));
  EXPECT_TRUE(InPlay(BallWithId(6)));
}

TEST_F(GameStates, GhostBallsAreLeftOut) {
  FakeTableSimulator simulator;
  simulator.ghosts = {BallWithId(15)};
  rules->SetTableSimulator(&simulator);
  rules->InitGame({}, nullptr);
  EXPECT_EQ(rules->BallsInGame().Count(), 15);
  EXPECT_FALSE(rules->BallsInPool().Contains(BallWithId(15)));
}

// The listener is added first because the announcements come during InitGame, one for each ball in
// table order.
TEST_F(GameStates, EveryBallEnteringPlayIsAnnounced) {
  std::vector<int> announced;
  rules->EventPutBallToPool.Add(nullptr, [&announced](Orvane::PoolPhysics::IBall* b) {
    announced.push_back(b->BallID());
  });
  rules->InitGame({}, nullptr);
  EXPECT_EQ(announced, AllIds());
}

// ---- pots and leaving play ----------------------------------------------------------------

TEST_F(GameStates, APotOfABallInPlayTakesItOutOnceAndRaisesOnce) {
  std::vector<std::pair<int, int>> pots;
  rules->EventOnPot.Add(nullptr, [&pots](Orvane::PoolPhysics::IBall* b, Orvane::PoolPhysics::IPocket* p) {
    pots.emplace_back(b->BallID(), dynamic_cast<Pocket*>(p)->ColliIndex());
  });
  rules->InitGame({}, nullptr);
  rules->InitGame({}, nullptr);  // the pockets are hooked once however often
  Ball* five = BallWithId(5);
  Pocket* pocket = table.pockets[2];
  // Raises the event by hand in place of a simulated shot, so no step has to run.
  pocket->EventOnPot().Invoke(five, pocket);
  EXPECT_EQ(pots, (std::vector<std::pair<int, int>>{{5, pocket->ColliIndex()}}));
  EXPECT_FALSE(InPlay(five));
  EXPECT_FALSE(rules->BallsInPool().Contains(five));
  pocket->EventOnPot().Invoke(five, pocket);  // no longer in play
  table.pockets[0]->EventOnPot().Invoke(five, table.pockets[0]);
  EXPECT_EQ(pots.size(), 1u);

  // Back on the table through the ball's own return.
  std::vector<int> announced;
  // Added only now, so the announcements from the two InitGame calls are not in this list.
  rules->EventPutBallToPool.Add(nullptr, [&announced](Orvane::PoolPhysics::IBall* b) {
    announced.push_back(b->BallID());
  });
  five->UnpotAndPutBallTo(SpotOf(5));
  EXPECT_TRUE(InPlay(five));
  EXPECT_EQ(announced, std::vector<int>{5});
  // A returning ball joins at the end: the list now runs 0 to 4, 6 to 15, then 5.
  EXPECT_EQ(PoolIds().back(), 5);
}

// Unlike a pot, BreakDown also empties the game's lists of balls, cushions and pockets.
TEST_F(GameStates, BreakDownTakesEveryBallOutOfPlayAndBreaksTheTasks) {
  int broken = 0;
  // The task never ends by itself, so it is still running when BreakDown comes, and its break
  // callback has to count up exactly once.
  rules->Schedules().push_back(IngameTaskTools::ToPhaseSchedule(
      PoolPhase::GameInit, true, false, {}, [&broken] { ++broken; }, [] { return IngameTaskTools::NeverEnd(); }));
  rules->InitGame({}, nullptr);
  Run(1);
  ASSERT_EQ(rules->Cycle().CurrentTaskCount(), 1);
  rules->BreakDown();
  EXPECT_EQ(broken, 1);
  EXPECT_EQ(rules->Cycle().CurrentTaskCount(), 0);
  EXPECT_TRUE(InPlayIds().empty());
  EXPECT_EQ(rules->BallsInGame().Count(), 0);
  EXPECT_EQ(rules->BallsInPool().Count(), 0);
  EXPECT_EQ(rules->CushionsInGame().Count(), 0);
  EXPECT_EQ(rules->PocketsInGame().Count(), 0);
  // Unhooked: a pot now reaches nobody.
  int pots = 0;
  rules->EventOnPot.Add(nullptr, [&pots](auto*, auto*) { ++pots; });
  table.pockets[0]->EventOnPot().Invoke(BallWithId(3), table.pockets[0]);
  EXPECT_EQ(pots, 0);
}

// ---- the graph -------------------------------------------------------------------------

TEST_F(GameStates, TheMatchGraphHasItsPathsAndUpdates) {
  struct PathRow {
    PoolPhase from, to;
    const char* name;
  };
  // Eleven regular paths come first, then a forced path to GameOver out of each of nine phases.
  // TurnEnding to GameOver appears twice and differs only by name, so the name is part of the
  // lookup.
  const PathRow rows[] = {
      {PoolPhase::GameInit, PoolPhase::ChangeTurn, "Default Init Game"},
      {PoolPhase::GameRestore, PoolPhase::ChangeTurn, "Default Restore Game"},
      {PoolPhase::ChangeTurn, PoolPhase::TurnBegining, "Complete turn changing"},
      {PoolPhase::TurnBegining, PoolPhase::Aim, "Turn begin"},
      {PoolPhase::Aim, PoolPhase::TurnEnding, "Time up"},
      {PoolPhase::Aim, PoolPhase::Strike, "Strike cue"},
      {PoolPhase::Strike, PoolPhase::Rolling, "Strike Complete"},
      {PoolPhase::Rolling, PoolPhase::Parse, "Rolling Complete"},
      {PoolPhase::Parse, PoolPhase::TurnEnding, "Parse Complete"},
      {PoolPhase::TurnEnding, PoolPhase::GameOver, "Game Over"},
      {PoolPhase::TurnEnding, PoolPhase::ChangeTurn, "Next Turn"},
      {PoolPhase::GameInit, PoolPhase::GameOver, "GameInit_ForceGameOver"},
      {PoolPhase::GameRestore, PoolPhase::GameOver, "GameRestore_ForceGameOver"},
      {PoolPhase::ChangeTurn, PoolPhase::GameOver, "ChangeTurn_ForceGameOver"},
      {PoolPhase::TurnBegining, PoolPhase::GameOver, "TurnBegining_ForceGameOver"},
      {PoolPhase::Aim, PoolPhase::GameOver, "BeforeStrike_ForceGameOver"},
      {PoolPhase::Strike, PoolPhase::GameOver, "Strike_ForceGameOver"},
      {PoolPhase::Rolling, PoolPhase::GameOver, "Rolling_ForceGameOver"},
      {PoolPhase::Parse, PoolPhase::GameOver, "Parse_ForceGameOver"},
      {PoolPhase::TurnEnding, PoolPhase::GameOver, "Settling_ForceGameOver"},
  };
  for (const PathRow& r : rows) {
    Orvane::Rules::Cycle::OrvaneGameCycleMgr::Condition condition;
    EXPECT_TRUE(rules->Cycle().TryGetPathCondition(r.from, r.to, r.name, condition)) << r.name;
  }
  // Together with the twenty lookups above, this rules out additional paths.
  EXPECT_EQ(rules->Cycle().PathCount(), 20);
  EXPECT_EQ(rules->Cycle().UpdateCount(), 10);
  EXPECT_EQ(rules->Cycle().CurrentStep(), Orvane::Rules::Cycle::OrvaneGameCycleMgr::PhaseStep::Undefine);
}

// `first` and `second` point to bool members of OpenDebugRules, each of which opens a path out of
// `phase`; `expected` is the target of the path that should win.
struct OrderCase {
  const char* name;
  PoolPhase phase;
  bool OpenDebugRules::*first;
  bool OpenDebugRules::*second;
  PoolPhase expected;
};

class PathOrderTest : public GameStates, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(PathOrderTest, WhenTwoFlagsHoldThePathAddedFirstIsTaken) {
  const OrderCase& c = GetParam();
  rules->InitGame({}, nullptr);
  ASSERT_LT(RunUntilInPhase(c.phase), 400);
  (*rules).*(c.first) = true;
  (*rules).*(c.second) = true;
  // Both flags are up before the next step runs, so neither can win by having been set earlier.
  Run(2);
  EXPECT_EQ(rules->Cycle().CurrentPhase(), c.expected);
}

// The third case sets a regular flag against the forced one: forceGameOver stays set, yet Aim is
// expected, so a forced end does not jump ahead of the regular path out of TurnBegining.
INSTANTIATE_TEST_SUITE_P(
    Flags, PathOrderTest,
    ::testing::Values(OrderCase{"TimeUpBeforeStrike", PoolPhase::Aim, &OpenDebugRules::timeUp,
                                &OpenDebugRules::hasStrikeOrder, PoolPhase::TurnEnding},
                      OrderCase{"GameOverBeforeNextTurn", PoolPhase::TurnEnding, &OpenDebugRules::gameover,
                                &OpenDebugRules::turnEnd, PoolPhase::GameOver},
                      OrderCase{"NormalPathBeforeForcedOne", PoolPhase::TurnBegining,
                                &OpenDebugRules::turnInitComplete, &OpenDebugRules::forceGameOver, PoolPhase::Aim}),
    [](const ::testing::TestParamInfo<OrderCase>& p) { return std::string(p.param.name); });

// ---- pause switches and the simulator ----------------------------------------------------------

TEST_F(GameStates, PausePhysReadsTrueWithoutASimulatorAndIgnoresWrites) {
  // With no simulator the physics counts as paused, and a write has nowhere to go.
  EXPECT_TRUE(rules->PausePhys());
  rules->SetPausePhys(false);
  EXPECT_TRUE(rules->PausePhys());
  // False although PausePhys reads true: without a simulator PauseAll follows the rule switch
  // alone.
  EXPECT_FALSE(rules->PauseAll());
  rules->SetPauseRule(true);
  EXPECT_TRUE(rules->PauseAll());

  FakeTableSimulator simulator;
  rules->SetTableSimulator(&simulator);
  EXPECT_FALSE(rules->PausePhys());
  // Writes both switches, which is why the later call with false also clears the rule switch set
  // further up.
  rules->SetPauseAll(true);
  EXPECT_TRUE(simulator.paused);
  EXPECT_TRUE(rules->PauseAll());
  rules->SetPauseAll(false);
  EXPECT_FALSE(simulator.paused);
  EXPECT_FALSE(rules->PauseRule());
  // A simulator that reports itself as not existing is treated like none, so the write of false is
  // lost and the read gives true.
  simulator.exists = false;
  rules->SetPausePhys(false);
  EXPECT_TRUE(rules->PausePhys());
}

// The checks before Instance must stay first, because that call brings the simulator into being.
// Without one, the rest test answers true.
TEST_F(GameStates, TheSceneSimulatorAnswersTheRestTestFromItsBalls) {
  Orvane::Rules::SceneTableSimulator view;
  EXPECT_FALSE(view.Exists());
  EXPECT_TRUE(view.IsAllBallsSleeping());
  auto* simulator = Orvane::PoolPhysics::PhysicsSimulator::Instance();
  ASSERT_NE(simulator, nullptr);
  EXPECT_TRUE(view.Exists());
  rules->InitGame({}, nullptr);  // every ball in play registers with the simulator
  EXPECT_EQ(simulator->GetBalls().size(), 16u);
  Run(1);  // the balls come to rest when they start
  EXPECT_TRUE(view.IsAllBallsSleeping());
  // No step runs between this and the next check, so the answer has to come from the balls'
  // present state and not from a stored result.
  BallWithId(7)->SetLinearVelocity(Fix64Vec3::UnitX);
  EXPECT_FALSE(view.IsAllBallsSleeping());
  EXPECT_FALSE(rules->PausePhys());
}

// ---- the scene's rules ------------------------------------------------------------------------

TEST_F(GameStates, TheRulesRegisterWhenCreatedAndForgetThemselvesWhenDestroyed) {
  // The newest rules object takes over the registration, in PoolRulesBase and in the physics
  // service alike. An object that leaves may clear it only while it is still the registered one;
  // otherwise the end of the older rules would unregister the newer.
  EXPECT_EQ(PoolRulesBase::Instance(), rules);
  EXPECT_FALSE(PoolRulesBase::IsNull());
  EXPECT_EQ(Orvane::PoolPhysics::IPoolRulesService::Current(), rules);
  auto* newer = Engine::SceneObject::Create("Rules2")->AddComponent<OpenDebugRules>();
  EXPECT_EQ(PoolRulesBase::Instance(), newer);
  EXPECT_EQ(Orvane::PoolPhysics::IPoolRulesService::Current(), newer);
  rules->GetSceneObject()->Destroy();
  Run(1);
  EXPECT_EQ(PoolRulesBase::Instance(), newer);  // the older one leaving changes nothing
  newer->GetSceneObject()->Destroy();
  Run(1);
  EXPECT_TRUE(PoolRulesBase::IsNull());
  EXPECT_EQ(Orvane::PoolPhysics::IPoolRulesService::Current(), nullptr);
  // The component is destroyed by now, so the fixture must not keep pointing to it.
  rules = nullptr;
}

// The least that makes PoolRulesVs concrete. The phase updates do nothing, so these rules serve to
// test registration and not to play a game.
class VsRules : public Orvane::Rules::PoolRulesVs {
 public:
  std::span<Orvane::Rules::PoolPlayer* const> AllPlayers() const override { return {}; }
  std::any LastParseResult() const override { return {}; }
  int32_t WinPlayerSide() const override { return 0; }
  std::unique_ptr<Orvane::Rules::IPoolGameStates> GetCurrentGameStates() override { return nullptr; }

 protected:
  // The test looks the object up right after AddComponent, with no step between, so registration
  // has to happen here.
  void OnAwake() override { SetInstance(this); }
  void GameInitUpdate(float) override {}
  void GameRestoreUpdate(float) override {}
  void TurnBeginUpdate(float) override {}
  void WaitForStrikeUpdate(float) override {}
  void WaitforParse(float) override {}
  void SettleTurnUpdate(float) override {}
  void GameOverUpdate(float) override {}
};

// One registration has to be visible through both classes, and it takes the place of the fixture's
// own rules. CurrentPlayer has to cope with the empty span from AllPlayers and give null.
TEST_F(GameStates, TwoPlayerRulesRegisterAsTheScenesRulesToo) {
  auto* vs = Engine::SceneObject::Create("Vs")->AddComponent<VsRules>();
  EXPECT_EQ(Orvane::Rules::PoolRulesVs::Instance(), vs);
  EXPECT_EQ(PoolRulesBase::Instance(), vs);
  EXPECT_EQ(vs->CurrentPlayer(), nullptr);  // no players
}

}  // namespace
