// The headless match of two computer players played by the match driver:
// every match of the match runner's golden set gives, through the driver,
// the turns, the winner and the fingerprint recorded there.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

#include "MatchGolden.h"
#include "ShotTable.h"
#include "tableplay/match/DriverComputerMatch.h"

namespace {

using MatchRunner::GameKind;
using MatchRunner::GoldenMatch;
using Orvane::PoolControl::ComputerMatchResult;
using Orvane::PoolControl::ComputerMatchTurn;
using Orvane::PoolControl::DriverComputerMatch;
using Orvane::PoolControl::RulesType;

// Writes a fingerprint as 16 hex digits with leading zeros, so a mismatch prints both values in a
// fixed-width form that is easy to compare.
std::string Hex(uint64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%016" PRIx64, value);
  return text;
}

TEST(DriverComputerMatch, EveryGoldenSeedGivesItsRecordedFingerprintThroughTheDriver) {
  std::vector<GoldenMatch> golden;
  std::string error;
  ASSERT_TRUE(MatchRunner::ReadMatchGolden(AI_MATCH_GOLDEN, golden, error)) << error;
  // Without this, an empty or shortened golden file would pass, since the loop below checks only
  // the entries that were read.
  ASSERT_EQ(golden.size(), MatchRunner::GoldenMatchSet().size());
  Orvane::PoolPhysics::TableLayout layout;
  ASSERT_TRUE(ShotRunner::ShotTable::LoadStandard(layout, error)) << error;
  // One match object plays every seed in turn, so a result must not depend on the matches run
  // before it.
  const DriverComputerMatch match(layout);
  for (const GoldenMatch& g : golden) {
    SCOPED_TRACE(std::string(MatchRunner::GameName(g.game)) + " seed " + std::to_string(g.seed));
    // Starts empty for each match; the callback adds a turn at each report, and the total must
    // equal the turns in the final result.
    std::vector<ComputerMatchTurn> seen;
    const ComputerMatchResult result =
        match.Run(g.seed, g.game == GameKind::NineBall ? RulesType::NineBall : RulesType::EightBall,
                  [&](const ComputerMatchTurn& turn) { seen.push_back(turn); });
    EXPECT_TRUE(result.gameOver);
    EXPECT_EQ(static_cast<int>(result.turns.size()), g.turns);
    EXPECT_EQ(seen.size(), result.turns.size()) << "every turn is reported as it ends";
    EXPECT_EQ(result.winner, g.winner);
    EXPECT_EQ(Hex(result.fingerprint), Hex(g.fingerprint));
  }
}

}  // namespace
