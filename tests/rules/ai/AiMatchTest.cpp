// Matches between two computer players on the standard table, 8-ball and
// 9-ball: they play to game over (every seed of a long set of each game),
// the same seed gives the same match on every run (every turn's strike,
// verdict and table hash), and the fingerprints of the golden set are the
// same on every platform of the determinism matrix.

#include <gtest/gtest.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "MatchGolden.h"
#include "MatchTable.h"
#include "ShotTable.h"
#include "engine/RuntimeFixture.h"

namespace {

using MatchRunner::GameKind;
using MatchRunner::GoldenMatch;
using MatchRunner::MatchOptions;
using MatchRunner::MatchResult;

class AiMatch : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(ShotRunner::ShotTable::LoadStandard(layout, error)) << error;
  }
  MatchResult Play(GameKind game, int32_t seed) {
    MatchOptions options;
    options.game = game;
    options.seed = seed;
    return MatchRunner::PlayMatch(layout, options);
  }

  EngineTest::TemporaryDataHome home;
  Orvane::PoolPhysics::TableLayout layout;
};

void ExpectSameMatch(const MatchResult& a, const MatchResult& b) {
  ASSERT_EQ(a.turns.size(), b.turns.size());
  for (std::size_t i = 0; i < a.turns.size(); ++i) {
    EXPECT_EQ(a.turns[i].player, b.turns[i].player) << i;
    EXPECT_EQ(a.turns[i].shot, b.turns[i].shot) << i;
    EXPECT_EQ(a.turns[i].impulse, b.turns[i].impulse) << i;
    EXPECT_EQ(a.turns[i].verdict, b.turns[i].verdict) << i;
    EXPECT_EQ(a.turns[i].frames, b.turns[i].frames) << i;
    EXPECT_EQ(a.turns[i].tableHash, b.turns[i].tableHash) << i;
  }
  EXPECT_EQ(a.winner, b.winner);
  EXPECT_EQ(a.Fingerprint(), b.Fingerprint());
}

struct GameSeed {
  GameKind game;
  int32_t seed;
};

class AiMatchSeeds : public AiMatch, public ::testing::WithParamInterface<GameSeed> {};

TEST_P(AiMatchSeeds, PlaysToGameOverAndTheSameSeedGivesTheSameMatch) {
  const GameSeed p = GetParam();
  const MatchResult first = Play(p.game, p.seed);
  ASSERT_TRUE(first.gameOver) << first.turns.size() << " turns";
  EXPECT_TRUE(first.winner == 0 || first.winner == 1);
  ASSERT_FALSE(first.turns.empty());
  EXPECT_NE(first.turns.back().verdict.find("GameOver"), std::string::npos) << first.turns.back().verdict;
  for (const auto& turn : first.turns) {
    EXPECT_NE(turn.impulse.LinearImpulse, FixedMath::Fix64Vec3::Zeros);  // never a strike without direction
    EXPECT_NE(turn.shot, "(none)");
  }
  const MatchResult second = Play(p.game, p.seed);
  ExpectSameMatch(first, second);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AiMatchSeeds,
                         ::testing::Values(GameSeed{GameKind::EightBall, 1}, GameSeed{GameKind::EightBall, 4},
                                           GameSeed{GameKind::EightBall, 11}, GameSeed{GameKind::NineBall, 1},
                                           GameSeed{GameKind::NineBall, 5}, GameSeed{GameKind::NineBall, 12}),
                         [](const ::testing::TestParamInfo<GameSeed>& param) {
                           return std::string(param.param.game == GameKind::NineBall ? "NineBall" : "EightBall") +
                                  "Seed" + std::to_string(param.param.seed);
                         });

// Every match ends: each seed of the set, of each game, is played headless
// to game over within the turn limit. The set is AI_MATCH_ENDING_SEEDS
// seeds long (200 where the build is fast; fewer where it is slow, the
// bits being the golden fingerprints' to check), split into blocks of at
// most 50 seeds that run as tests of their own.
struct SeedBlock {
  GameKind game;
  int32_t first;
  int32_t last;
};

std::vector<SeedBlock> EndingSeedBlocks() {
  constexpr int32_t kSeeds = AI_MATCH_ENDING_SEEDS;
  constexpr int32_t kBlock = 50;
  std::vector<SeedBlock> blocks;
  for (const GameKind game : {GameKind::EightBall, GameKind::NineBall}) {
    for (int32_t first = 1; first <= kSeeds; first += kBlock) {
      blocks.push_back({game, first, std::min(kSeeds, first + kBlock - 1)});
    }
  }
  return blocks;
}

class AiMatchEnding : public AiMatch, public ::testing::WithParamInterface<SeedBlock> {};

TEST_P(AiMatchEnding, EveryMatchReachesGameOverWithinTheTurnLimit) {
  const SeedBlock block = GetParam();
  const int limit = MatchOptions{}.maxTurns;
  for (int32_t seed = block.first; seed <= block.last; ++seed) {
    const MatchResult result = Play(block.game, seed);
    EXPECT_TRUE(result.gameOver) << MatchRunner::GameName(block.game) << " seed " << seed << ": "
                                 << result.turns.size() << " turns";
    EXPECT_LE(static_cast<int>(result.turns.size()), limit);
    EXPECT_TRUE(result.winner == 0 || result.winner == 1) << MatchRunner::GameName(block.game) << " seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, AiMatchEnding, ::testing::ValuesIn(EndingSeedBlocks()),
                         [](const ::testing::TestParamInfo<SeedBlock>& param) {
                           return std::string(param.param.game == GameKind::NineBall ? "NineBall" : "EightBall") +
                                  "Seeds" + std::to_string(param.param.first) + "To" +
                                  std::to_string(param.param.last);
                         });

// The golden fingerprints were recorded on x86-64; they change only when the
// simulation, the rules or the shot search change on purpose (then:
// matchrunner --golden tests/rules/golden/ai_match_hashes.txt).
TEST_F(AiMatch, TheGoldenMatchesGiveTheirRecordedFingerprints) {
  std::vector<GoldenMatch> golden;
  std::string error;
  ASSERT_TRUE(MatchRunner::ReadMatchGolden(AI_MATCH_GOLDEN, golden, error)) << error;
  std::vector<GoldenMatch> expectedSet = MatchRunner::GoldenMatchSet();
  ASSERT_EQ(golden.size(), expectedSet.size());
  for (std::size_t i = 0; i < golden.size(); ++i) {
    const GoldenMatch& g = golden[i];
    EXPECT_EQ(g.game, expectedSet[i].game);
    EXPECT_EQ(g.seed, expectedSet[i].seed);
    const MatchResult result = Play(g.game, g.seed);
    EXPECT_TRUE(result.gameOver);
    EXPECT_EQ(static_cast<int>(result.turns.size()), g.turns) << MatchRunner::GameName(g.game) << " seed " << g.seed;
    EXPECT_EQ(result.winner, g.winner) << MatchRunner::GameName(g.game) << " seed " << g.seed;
    char text[32];
    std::snprintf(text, sizeof text, "%016" PRIx64, result.Fingerprint());
    char want[32];
    std::snprintf(want, sizeof want, "%016" PRIx64, g.fingerprint);
    EXPECT_STREQ(text, want) << MatchRunner::GameName(g.game) << " seed " << g.seed;
  }
}

TEST(AiMatchGolden, AMalformedGoldenFileIsRefusedWithAMessage) {
  EngineTest::TemporaryDataHome home;
  const std::filesystem::path file = home.Path() / "golden.txt";
  {
    std::ofstream out(file);
    out << "# comment\nmatch 8 1 12 0 00000000000000zz\n";
  }
  std::vector<GoldenMatch> matches;
  std::string error;
  EXPECT_FALSE(MatchRunner::ReadMatchGolden(file, matches, error));
  EXPECT_NE(error.find(":2:"), std::string::npos) << error;
  // What is written reads back.
  const std::vector<GoldenMatch> written{{GameKind::NineBall, -3, 17, 1, 0x0123456789abcdefull}};
  ASSERT_TRUE(MatchRunner::WriteMatchGolden(file, written, error)) << error;
  ASSERT_TRUE(MatchRunner::ReadMatchGolden(file, matches, error)) << error;
  EXPECT_EQ(matches, written);
  EXPECT_FALSE(MatchRunner::ReadMatchGolden(home.Path() / "missing.txt", matches, error));
}

}  // namespace
