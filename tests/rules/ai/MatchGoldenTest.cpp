// Reading the golden file of the computer-player matches: bad lines are
// refused with a message naming the line, never with an exception.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MatchGolden.h"

namespace {

using MatchRunner::GameKind;
using MatchRunner::GoldenMatch;
using MatchRunner::ParseMatchGolden;

// Each case feeds the parser one bad line whose fields run in the order game, seed, turns, winner,
// fingerprint. Numeric cases sit just past a limit where they can: 2147483648 is one more than the
// largest 32-bit seed, and 9223372036854775808 is one more than the largest signed 64-bit value.
TEST(MatchGoldenRead, BadLinesAreRefusedNamingTheLine) {
  struct Case {
    const char* name;
    std::string text;
    // Only the start of the error is given, so the wording after it may change freely. The number
    // after "golden:" counts comment lines too: "# c" before the bad line makes it 2.
    const char* message;
  } cases[] = {
      {"trailing junk after the turns", "match 8 1 4junk 1 2eeadf4d5f03000d\n",
       "golden:1: malformed line: the turns \"4junk\" are not a whole number from 0 to 1000000"},
      {"huge turns", "# c\nmatch 8 1 99999999999 1 2eeadf4d5f03000d\n", "golden:2: malformed line: the turns"},
      {"turns beyond 64 bits", "match 8 1 9223372036854775808 1 2eeadf4d5f03000d\n", "golden:1: malformed line: the turns"},
      {"negative turns", "match 8 1 -4 1 2eeadf4d5f03000d\n", "golden:1: malformed line: the turns"},
      {"signed zero turns", "match 8 1 -0 1 2eeadf4d5f03000d\n", "golden:1: malformed line: the turns \"-0\""},
      {"seed beyond 32 bits", "match 8 2147483648 4 1 2eeadf4d5f03000d\n",
       "golden:1: malformed line: the seed \"2147483648\" is not a 32-bit integer"},
      {"seed with junk", "match 8 1x 4 1 2eeadf4d5f03000d\n", "golden:1: malformed line: the seed"},
      {"seed with a plus", "match 8 +1 4 1 2eeadf4d5f03000d\n", "golden:1: malformed line: the seed"},
      {"other game", "match 7 1 4 1 2eeadf4d5f03000d\n", "golden:1: malformed line: the game \"7\" is not 8 or 9"},
      {"game with junk", "match 8.0 1 4 1 2eeadf4d5f03000d\n", "golden:1: malformed line: the game"},
      {"winner out of range", "match 8 1 4 2 2eeadf4d5f03000d\n", "golden:1: malformed line: the winner \"2\" is not -1, 0 or 1"},
      {"short fingerprint", "match 8 1 4 1 2eeadf4d5f03000\n", "golden:1: bad fingerprint"},
      {"upper-case fingerprint", "match 8 1 4 1 2EEADF4D5F03000D\n", "golden:1: bad fingerprint"},
      {"missing field", "match 8 1 4 1\n", "golden:1: malformed line: expected"},
      {"extra field", "match 8 1 4 1 2eeadf4d5f03000d x\n", "golden:1: malformed line: expected"},
      {"other word", "game 8 1 4 1 2eeadf4d5f03000d\n", "golden:1: malformed line: expected"},
      {"long junk is cut", "match 8 " + std::string(100000, '7') + " 4 1 2eeadf4d5f03000d\n",
       "golden:1: malformed line: the seed \"7777777777777777777777777777777777777777\"... is not"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts with one element, so the final emptiness check shows that a refused text clears the
    // output instead of leaving old matches in it.
    std::vector<GoldenMatch> matches{GoldenMatch{}};
    std::string error;
    EXPECT_FALSE(ParseMatchGolden(c.text, "golden", matches, error));
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // prefix test.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    // Keeps the error short even for the seed of 100000 digits, which must be cut rather than
    // quoted whole.
    EXPECT_LT(error.size(), 200u);
    EXPECT_TRUE(matches.empty());
  }
}

TEST(MatchGoldenRead, GoodLinesWithBlanksAndCarriageReturns) {
  std::vector<GoldenMatch> matches;
  std::string error;
  // Covers a tab between fields, a line of blanks only and a last line with no newline, along with
  // the accepted extremes 0 and 1000000 for the turns.
  ASSERT_TRUE(ParseMatchGolden("# c\r\n\r\nmatch 9\t-2147483648 0 -1 0123456789abcdef\r\n  \nmatch 8 7 1000000 0 ffffffffffffffff",
                               "golden", matches, error))
      << error;
  const std::vector<GoldenMatch> want{{GameKind::NineBall, INT32_MIN, 0, -1, 0x0123456789abcdefull},
                                      {GameKind::EightBall, 7, 1000000, 0, 0xffffffffffffffffull}};
  // Comparing whole vectors also proves that comment and blank lines add no entry and that file
  // order is kept.
  EXPECT_EQ(matches, want);
}

}  // namespace
