// The 8-ball shot search on the mirror table of the standard table: the
// candidates of every phase, the two casts of each candidate, the score,
// the ranking (a playable shot always ranks above every failed one), the
// routine's seven resumptions and events, and searches that overlap.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "AiTestTable.h"
#include "fixedmath/Exceptions.h"
#include "poolphysics/PhysicsConstants.h"
#include "rules/Pool9BallGameStates.h"
#include "rules/PoolGameStates.h"
#include "rules/PoolRulesPatternGenerator.h"
#include "rules/ai/PoolAI8Ball.h"
#include "rules/ai/PoolAIPocketTarget.h"

namespace {

using namespace AiTest;
using Orvane::AI::AiThink;
using Orvane::AI::IAiStrikeBrain;
using Orvane::AI::PoolAI8Ball;
using Orvane::AI::ShotType;
using Orvane::AI::StrikeUnit;

// The break position: the rack of seed 0 from the foot spot, the cue ball on
// the head string.
Pool8BallGameStates BreakTable(Phase phase, Phase other = Phase::Break, int turn = 0) {
  Orvane::Rules::PoolRulesPatternGenerator::BallPosMap rack;
  Orvane::Rules::PoolRulesPatternGenerator::Generate8BallPattern(
      rack, 0, Orvane::PoolPhysics::PhysicsConstants::DEFAULT_RADIUS, At(0.0f, 9.0f));
  Pool8BallGameStates states = Table8({{0, At(0.0f, -9.0f)}}, phase, other, turn);
  Orvane::Rules::BallPositionMap positions = *states.BallPositions();
  for (const auto& [id, p] : rack) positions.Set(id, Fix64Vec3(p.x, Fix64::Zero, p.z));
  states.SetBallPositions(std::move(positions));
  return states;
}

std::set<int> CandidateBalls(const std::vector<StrikeUnit>& units) {
  std::set<int> balls;
  for (const StrikeUnit& u : units) balls.insert(u.targetBall);
  return balls;
}

std::set<int> Ids(int from, int to) {
  std::set<int> ids;
  for (int id = from; id <= to; ++id) ids.insert(id);
  return ids;
}

// Every passing candidate before every failed one, each group by score,
// highest first; failed candidates score 0.
void ExpectRanked(const std::vector<StrikeUnit>& units) {
  for (std::size_t i = 1; i < units.size(); ++i) {
    const StrikeUnit& a = units[i - 1];
    const StrikeUnit& b = units[i];
    EXPECT_FALSE(!a.IsSuccess() && b.IsSuccess()) << "a failed candidate ranks above a passing one at " << i;
    if (a.IsSuccess() == b.IsSuccess()) {
      EXPECT_GE(a.Score, b.Score) << i;
    }
  }
  for (const StrikeUnit& u : units) {
    if (!u.IsSuccess()) {
      EXPECT_EQ(u.Score, 0);
    }
  }
}

const StrikeUnit* Find(const std::vector<StrikeUnit>& units, int ball, int pocket) {
  for (const StrikeUnit& u : units) {
    if (u.targetBall == ball && u.targetPocket == pocket) return &u;
  }
  return nullptr;
}

using UnitKey = std::tuple<int, int, int, int, int64_t, int64_t>;
std::vector<UnitKey> Keys(const std::vector<StrikeUnit>& units) {
  std::vector<UnitKey> keys;
  for (const StrikeUnit& u : units) {
    keys.emplace_back(u.targetBall, u.targetPocket, static_cast<int>(u.shotType), u.Score,
                      u.directShotHitPos.x.RawValue(), u.directShotHitPos.z.RawValue());
  }
  return keys;
}

class ShotSearch : public AiTable {
 protected:
  void SetUp() override {
    AiTable::SetUp();
    ASSERT_TRUE(brain.Initialize(&table->Simulator()));
  }
  // Runs the whole search; the number of resumptions.
  int Search(const Pool8BallGameStates& states) { return brain.GetThink(states).RunToEnd(); }

  PoolAI8Ball brain;
};

TEST_F(ShotSearch, OnlyAnEightBallSnapshotCanBeSearched) {
  Orvane::Rules::PoolGameStates plain;
  Orvane::Rules::Pool9BallGameStates nine;
  for (const Orvane::Rules::IPoolGameStates* states :
       std::vector<const Orvane::Rules::IPoolGameStates*>{nullptr, &plain, &nine}) {
    try {
      brain.GetThink(states);
      ADD_FAILURE() << "no error";
    } catch (const Orvane::ArgumentException& e) {
      EXPECT_STREQ(e.what(), "Ai cannot parse the game state");
    }
  }
  EXPECT_FALSE(brain.IsThinking());
  const Pool8BallGameStates eight = BreakTable(Phase::Break);
  EXPECT_EQ(brain.GetThink(static_cast<const Orvane::Rules::IPoolGameStates*>(&eight)).RunToEnd(), 7);
}

TEST_F(ShotSearch, TheBreakGivesOneCandidatePerPocketForEveryBallButTheBlack) {
  int resets = 0, before = 0, after = 0, completes = 0;
  brain.EventOnReset().Add(this, [&](IAiStrikeBrain* b) {
    EXPECT_EQ(b, &brain);
    ++resets;
  });
  brain.EventBeforeUpdate().Add(this, [&](IAiStrikeBrain*) { ++before; });
  brain.EventAfterUpdate().Add(this, [&](IAiStrikeBrain*) { ++after; });
  brain.EventOnComplete().Add(this, [&](IAiStrikeBrain*) { ++completes; });

  AiThink think = brain.GetThink(BreakTable(Phase::Break));
  // Six steps, one per resumption, and a seventh resumption completes.
  for (int i = 1; i <= 6; ++i) {
    EXPECT_TRUE(think.Resume()) << i;
    EXPECT_EQ(before, i);
    EXPECT_EQ(after, i);
    EXPECT_EQ(completes, 0);
  }
  EXPECT_FALSE(think.Resume());
  EXPECT_TRUE(think.HasEnded());
  EXPECT_FALSE(think.Resume());
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(brain.IsThinking());

  const auto& units = brain.StrikeUnits();
  ASSERT_EQ(units.size(), 84u);  // 14 balls, 6 pockets
  std::set<int> expected = Ids(1, 15);
  expected.erase(8);
  EXPECT_EQ(CandidateBalls(units), expected);
  for (int ball : expected) {
    for (int pocket = 0; pocket < 6; ++pocket) EXPECT_NE(Find(units, ball, pocket), nullptr) << ball << " " << pocket;
  }
  for (const StrikeUnit& u : units) {
    EXPECT_EQ(u.cueBallPos, At(0.0f, -9.0f));
    EXPECT_TRUE(HasFlag(u.shotType, ShotType::Direct));
  }
  ExpectRanked(units);
  EXPECT_EQ(brain.AimAbles(), brain.Pottable());
  EXPECT_EQ(brain.Unpottable(), (std::vector<int32_t>{0, 8}));
}

TEST_F(ShotSearch, ThePhaseOfThePlayerToPlayGivesTheBallsMadeCandidates) {
  std::set<int> open = Ids(1, 15);
  open.erase(8);
  struct Row {
    Phase slot0;
    Phase slot1;
    int turn;
    std::set<int> balls;
  };
  const Row rows[] = {
      {Phase::Break, Phase::Break, 0, open},
      {Phase::UnSelected, Phase::UnSelected, 0, open},
      {Phase::SelectSolid, Phase::SelectStripe, 0, Ids(1, 7)},
      {Phase::SelectSolid, Phase::SelectStripe, 1, Ids(9, 15)},
      {Phase::SelectStripe, Phase::SelectSolid, 0, Ids(9, 15)},
      {Phase::MatchPoint, Phase::SelectSolid, 0, {8}},
      {Phase::Undefined, Phase::MatchPoint, 0, {}},
      {static_cast<Phase>(9), Phase::MatchPoint, 0, {}},
  };
  for (const Row& r : rows) {
    Pool8BallGameStates states = BreakTable(r.slot0);
    states.SetPlayerPhases(std::array<Phase, 2>{r.slot0, r.slot1});
    states.SetCurrentPlayerTurn(r.turn);
    Search(states);
    EXPECT_EQ(CandidateBalls(brain.StrikeUnits()), r.balls) << static_cast<int>(r.slot0) << " turn " << r.turn;
    EXPECT_EQ(brain.StrikeUnits().size(), r.balls.size() * 6u);
  }
  // Without whose turn it is, or without phases, nothing can be searched.
  Pool8BallGameStates noTurn = BreakTable(Phase::Break);
  noTurn.SetCurrentPlayerTurn(std::nullopt);
  Search(noTurn);
  EXPECT_TRUE(brain.StrikeUnits().empty());
  Pool8BallGameStates noPhases = BreakTable(Phase::Break);
  noPhases.SetPlayerPhases(std::nullopt);
  Search(noPhases);
  EXPECT_TRUE(brain.StrikeUnits().empty());
}

TEST_F(ShotSearch, AStraightPotScoresAHundredWithTheContactOneDiameterBehind) {
  const int side = PocketNear(10.2f, 0.0f);
  Search(Table8({{0, At(-3.0f, 0.0f)}, {5, At(5.0f, 0.0f)}}, Phase::SelectSolid));
  const auto& units = brain.StrikeUnits();
  ASSERT_EQ(units.size(), 6u);
  const StrikeUnit& best = units.front();
  EXPECT_EQ(best.targetBall, 5);
  EXPECT_EQ(best.targetPocket, side);
  EXPECT_EQ(best.shotType, ShotType::Success | ShotType::Direct);
  EXPECT_EQ(best.directShotHitPos, At(4.0f, 0.0f));
  EXPECT_EQ(best.Score, 100);
  ExpectRanked(units);
  // The log line of its pocket check.
  EXPECT_EQ(log.Count("[AI] clear pocket check: B5-P" + std::to_string(side) +
                      "\nDirect = (6.24, 0, 0)\nHitResult = Pocket#" + std::to_string(side)),
            1);
}

// The sign of the cut's score decides: the black on (5, 0), its pot into
// the side pocket (10.2, 0) with the contact point (4, 0). From the pocket's
// side of the ball the cue ball still reaches the black first (both casts
// pass), but its way to the contact point runs back against the object
// ball's way: a cut beyond 90 degrees, which cannot pot along that line,
// fails.
TEST_F(ShotSearch, ACutBeyondNinetyDegreesIsAFailedCandidate) {
  struct Row {
    const char* name;
    Fix64Vec3 cueBall;
    bool passes;
    int score;
  };
  const Row rows[] = {
      {"straight from behind", At(-3.0f, 0.0f), true, 100},
      {"a cut of 26.6 degrees", At(1.0f, -1.5f), true, 89},     // cos = 3 / sqrt(11.25)
      {"a cut of 153.4 degrees", At(7.0f, 1.5f), false, 0},     // cos = -3 / sqrt(11.25)
      {"a cut of 135 degrees", At(6.5f, -2.5f), false, 0},      // cos = -2.5 / sqrt(12.5)
  };
  const int side = PocketNear(10.2f, 0.0f);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    Search(Table8({{0, r.cueBall}, {8, At(5.0f, 0.0f)}}, Phase::MatchPoint));
    const auto& units = brain.StrikeUnits();
    ASSERT_EQ(units.size(), 6u);
    const StrikeUnit* pot = Find(units, 8, side);
    ASSERT_NE(pot, nullptr);
    EXPECT_EQ(pot->directShotHitPos, At(4.0f, 0.0f));  // it passed the pocket check
    EXPECT_EQ(pot->IsSuccess(), r.passes);
    EXPECT_EQ(HasFlag(pot->shotType, ShotType::Failure), !r.passes);
    EXPECT_EQ(pot->Score, r.score);
    for (const StrikeUnit& u : units) {
      EXPECT_FALSE(u.IsSuccess() && u.Score < 0);
    }
    ExpectRanked(units);
  }
}

TEST_F(ShotSearch, AWayThatFirstEntersAnotherPocketStillPasses) {
  // The black on the lip of the corner pocket (9.8, -18.5), inside its
  // capture circle: every way out of there touches that pocket first.
  const int corner = PocketNear(9.8f, -18.5f);
  const int far = PocketNear(9.8f, 18.5f);
  Search(Table8({{0, At(0.0f, -10.0f)}, {8, At(8.75f, -18.0f)}}, Phase::MatchPoint));
  const StrikeUnit* unit = Find(brain.StrikeUnits(), 8, far);
  ASSERT_NE(unit, nullptr);
  EXPECT_TRUE(log.Contains("[AI] clear pocket check: B8-P" + std::to_string(far) + "\n"));
  bool loggedOther = false;
  for (const auto& e : log.Entries()) {
    if (e.message.rfind("[AI] clear pocket check: B8-P" + std::to_string(far) + "\n", 0) == 0) {
      loggedOther = e.message.find("HitResult = Pocket#" + std::to_string(corner)) != std::string::npos;
    }
  }
  EXPECT_TRUE(loggedOther);
  EXPECT_NE(unit->directShotHitPos, Fix64Vec3::Zeros);  // it passed the pocket check
}

TEST_F(ShotSearch, AutoAimAtABallOutsideThePlayersGroupFindsNoPlayableShot) {
  const auto states = Table8({{0, At(-3.0f, 0.0f)}, {5, At(5.0f, 0.0f)}, {12, At(-5.0f, 8.0f)}}, Phase::SelectSolid);
  // The stripe 12 while the player has the solids: candidates are made for
  // the solids alone, and none may be aimed at.
  brain.GetAutoAimTarget(states, 12).RunToEnd();
  EXPECT_EQ(brain.AimAbles(), (std::vector<int32_t>{12}));
  EXPECT_EQ(CandidateBalls(brain.StrikeUnits()), (std::set<int>{5}));
  for (const StrikeUnit& u : brain.StrikeUnits()) EXPECT_FALSE(u.IsSuccess());
  // At the solid itself the straight pot is found.
  brain.GetAutoAimTarget(states, 5).RunToEnd();
  ASSERT_FALSE(brain.StrikeUnits().empty());
  EXPECT_TRUE(brain.StrikeUnits().front().IsSuccess());
  EXPECT_EQ(brain.StrikeUnits().front().targetBall, 5);
}

TEST_F(ShotSearch, ATableWithoutTheCueBallGivesNoCandidate) {
  Search(Table8({{5, At(5.0f, 0.0f)}}, Phase::SelectSolid));
  EXPECT_TRUE(brain.StrikeUnits().empty());
  EXPECT_TRUE(log.Contains("[AI] the table has no cue ball"));
  StrikeUnit unit;
  EXPECT_FALSE(brain.TryGetNearestLegalHit(unit));
}

TEST_F(ShotSearch, PocketsAreAimedAtTheirOwnPositionUnlessTheyCarryATarget) {
  Search(Table8({{0, At(-3.0f, 0.0f)}, {5, At(5.0f, 0.0f)}}, Phase::SelectSolid));
  ASSERT_EQ(brain.PocketTargets().size(), 6u);
  for (const auto* pocket : table->Table().pockets) {
    const Fix64Vec3 p = pocket->Position();
    EXPECT_EQ(brain.PocketTargets().at(pocket->ColliIndex()), Fix64Vec3(p.x, Fix64::Zero, p.z));
  }
  Orvane::PoolPhysics::Pocket* side = table->Table().pockets[static_cast<std::size_t>(PocketNear(10.2f, 0.0f))];
  auto* target = side->GetSceneObject()->AddComponent<Orvane::AI::PoolAIPocketTarget>();
  target->AimTarget().target = Fix64Vec3(Fix64(11), Fix64(3), Fix64(1));
  Search(Table8({{0, At(-3.0f, 0.0f)}, {5, At(5.0f, 0.0f)}}, Phase::SelectSolid));
  EXPECT_EQ(brain.PocketTargets().at(side->ColliIndex()), Fix64Vec3(Fix64(11), Fix64::Zero, Fix64(1)));
}

TEST_F(ShotSearch, SearchesOfTwoBrainsInterleavedStepByStepGiveTheirOwnResults) {
  const auto first = Table8({{0, At(-3.0f, 0.0f)}, {5, At(5.0f, 0.0f)}, {2, At(-4.0f, 10.0f)}}, Phase::SelectSolid);
  const auto second = BreakTable(Phase::Break);
  Search(first);
  const auto alone1 = Keys(brain.StrikeUnits());
  Search(second);
  const auto alone2 = Keys(brain.StrikeUnits());

  PoolAI8Ball other;
  ASSERT_TRUE(other.Initialize(&table->Simulator()));
  EXPECT_EQ(other.Mirror(), brain.Mirror());  // one "Ai8Ball" mirror for the scene
  AiThink a = brain.GetThink(first);
  AiThink b = other.GetThink(second);
  bool moreA = true, moreB = true;
  while (moreA || moreB) {
    if (moreA) moreA = a.Resume();
    if (moreB) moreB = b.Resume();
  }
  EXPECT_EQ(Keys(brain.StrikeUnits()), alone1);
  EXPECT_EQ(Keys(other.StrikeUnits()), alone2);
}

TEST_F(ShotSearch, ANewSearchDiscardsTheOneStillRunning) {
  int completes = 0;
  brain.EventOnComplete().Add(this, [&](IAiStrikeBrain*) { ++completes; });
  AiThink old = brain.GetThink(BreakTable(Phase::Break));
  for (int i = 0; i < 4; ++i) old.Resume();
  EXPECT_EQ(brain.StrikeUnits().size(), 84u);
  AiThink fresh = brain.GetThink(Table8({{0, At(-3.0f, 0.0f)}, {5, At(5.0f, 0.0f)}}, Phase::SelectSolid));
  EXPECT_EQ(brain.StrikeUnits().size(), 84u);  // cleared only at the new search's first resumption
  EXPECT_TRUE(fresh.Resume());
  EXPECT_TRUE(brain.StrikeUnits().empty());
  EXPECT_FALSE(old.Resume());  // the old routine ends without a result
  EXPECT_EQ(completes, 0);
  EXPECT_EQ(fresh.RunToEnd(), 6);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(brain.StrikeUnits().size(), 6u);
}

TEST_F(ShotSearch, ARoutineThatOutlivesItsBrainEnds) {
  auto shortLived = std::make_unique<PoolAI8Ball>();
  ASSERT_TRUE(shortLived->Initialize(&table->Simulator()));
  AiThink think = shortLived->GetThink(BreakTable(Phase::Break));
  EXPECT_TRUE(think.Resume());
  shortLived.reset();
  EXPECT_FALSE(think.Resume());
}

TEST_F(ShotSearch, ABrainWithoutTableSimulatorFindsNothing) {
  PoolAI8Ball lonely;
  EXPECT_FALSE(lonely.Initialize(nullptr));
  EXPECT_EQ(lonely.GetThink(BreakTable(Phase::Break)).RunToEnd(), 7);
  EXPECT_TRUE(lonely.StrikeUnits().empty());
  EXPECT_TRUE(log.Contains("[AI] the shot search has no mirror table"));
  // Initialising again keeps the mirror it holds.
  Orvane::PoolPhysics::MirrorPool* held = brain.Mirror();
  EXPECT_TRUE(brain.Initialize(&table->Simulator()));
  EXPECT_EQ(brain.Mirror(), held);
}

TEST_F(ShotSearch, TheNearestBallThePlayerMayAimAtIsTheShotWhenNothingPasses) {
  // The stripe 9 is nearest but not the player's; the solids 3 and 6 are
  // equally near, the lower id wins.
  Search(Table8({{0, At(0.0f, 0.0f)}, {3, At(3.0f, 0.0f)}, {6, At(-3.0f, 0.0f)}, {9, At(0.0f, 1.5f)}},
                Phase::SelectSolid));
  StrikeUnit unit;
  ASSERT_TRUE(brain.TryGetNearestLegalHit(unit));
  EXPECT_EQ(unit.targetBall, 3);
  EXPECT_EQ(unit.targetPocket, -1);
  EXPECT_EQ(unit.cueBallPos, At(0.0f, 0.0f));
  EXPECT_EQ(unit.directShotHitPos, At(3.0f, 0.0f));
  EXPECT_EQ(unit.AimDirection(), Fix64Vec3::UnitX);
  EXPECT_FALSE(unit.IsSuccess());
  // No ball of the group on the table: nothing.
  Search(Table8({{0, At(0.0f, 0.0f)}, {9, At(0.0f, 1.5f)}}, Phase::SelectSolid));
  EXPECT_FALSE(brain.TryGetNearestLegalHit(unit));
}

}  // namespace
