#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "rules/MatchTestScene.h"
#include "rules/Pool9BallGameStates.h"
#include "rules/PoolRules9Ball.h"

namespace {

using Orvane::Rules::Pool9BallGameStates;
using Orvane::Rules::PoolRules9Ball;
using RulesTest::MatchRecord;

class Match9Ball : public RulesTest::MatchScene<PoolRules9Ball, Pool9BallGameStates, PoolRules9Ball::ParseBallResult> {
 protected:
  // Plays a match: the break straight up the table, then every turn a shot at
  // the lowest ball, until game over (or maxTurns strikes).
  MatchRecord PlayMatch(int32_t seed, int maxTurns = 80) {
    return MatchScene::PlayMatch(seed, maxTurns,
                                 [this] { return PotInNearestPocket(PoolRules9Ball::Aimable(rules->BallsInPool(), 0), 25); });
  }
};

constexpr int32_t kSeed = 7;
constexpr int kGoldenTurns = 16;
constexpr uint64_t kGoldenFolded = 7777074509799792064ull;

TEST_F(Match9Ball, AScriptedMatchReachesGameOverWithTheEventsInOrder) {
  Build();
  const MatchRecord m = PlayMatch(kSeed);
  ASSERT_TRUE(Over()) << m.turns << " turns";
  ExpectTheEventOrder(m);
  EXPECT_EQ(m.verdicts.back().rfind("GameOver", 0), 0u) << m.verdicts.back();
  EXPECT_EQ(m.winner, rules->WinPlayerSide());
  EXPECT_TRUE(m.winner == 0 || m.winner == 1);
  // The 9 was potted on a legal shot: it is no longer in play.
  EXPECT_FALSE(rules->BallsInPool().Contains(rules->NineBall()));
}

TEST_F(Match9Ball, TheSameSeedAndStrikesGiveTheSameMatchTwice) {
  Build();
  const MatchRecord first = PlayMatch(kSeed);
  Rebuild();
  const MatchRecord second = PlayMatch(kSeed);
  EXPECT_GT(first.turns, 0);
  EXPECT_EQ(first, second);
  // The same match on every platform of the determinism matrix: the turn-end
  // positions folded into one hash (recorded on x86-64; it changes only when
  // the table simulation or the rules change on purpose).
  uint64_t folded = RulesTest::kFnvOffset;
  for (const std::vector<int64_t>& turn : first.positions) folded = RulesTest::FoldBytes(folded, turn);
  EXPECT_EQ(first.turns, kGoldenTurns);
  EXPECT_EQ(folded, kGoldenFolded);
}

}  // namespace
