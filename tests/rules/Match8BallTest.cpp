#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "rules/MatchTestScene.h"
#include "rules/Pool8BallGameStates.h"
#include "rules/PoolRules8Ball.h"

namespace {

using Orvane::Rules::Pool8BallGameStates;
using Orvane::Rules::PoolRules8Ball;
using Orvane::Rules::Cycle::PoolPhase;
using RulesTest::MatchRecord;

class Match8Ball : public RulesTest::MatchScene<PoolRules8Ball, Pool8BallGameStates, PoolRules8Ball::Parse8BallResult> {
 protected:
  // Plays a match: the break from the seed's rack, then every turn a shot at
  // the black, until game over (or maxTurns strikes).
  MatchRecord PlayMatch(int32_t seed, int maxTurns = 24) {
    return MatchScene::PlayMatch(seed, maxTurns, [this] { return PotInNearestPocket(BallWithId(8), 30); });
  }
};

TEST_F(Match8Ball, AScriptedMatchReachesGameOverWithTheEventsInOrder) {
  Build();
  const MatchRecord m = PlayMatch(7);
  ASSERT_EQ(rules->Cycle().CurrentPhase(), PoolPhase::GameOver) << m.turns << " turns";
  ExpectTheEventOrder(m);
  EXPECT_NE(m.verdicts.back().find("GameOver"), std::string::npos);
  EXPECT_EQ(m.winner, rules->WinPlayerSide());
  EXPECT_TRUE(m.winner == 0 || m.winner == 1);
}

constexpr int kGoldenTurns = 9;
constexpr uint64_t kGoldenFolded = 1823075736813583388ull;

TEST_F(Match8Ball, TheSameSeedAndStrikesGiveTheSameMatchTwice) {
  Build();
  const MatchRecord first = PlayMatch(7);
  Rebuild();
  const MatchRecord second = PlayMatch(7);
  EXPECT_EQ(first, second);
  EXPECT_GT(first.turns, 0);
  // The same match on every platform of the determinism matrix: one hash of
  // the positions per turn end, the hashes folded into one (recorded on
  // x86-64; it changes only when the table simulation or the rules change on
  // purpose).
  uint64_t folded = 0;
  for (const auto& turn : first.positions) folded = folded * 31u + RulesTest::FoldBytes(RulesTest::kFnvOffset, turn);
  EXPECT_EQ(first.turns, kGoldenTurns);
  EXPECT_EQ(folded, kGoldenFolded);
}

}  // namespace
