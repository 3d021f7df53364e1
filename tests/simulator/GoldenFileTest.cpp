// Reading the golden file of the determinism shots: bad lines, huge step
// counts among them, are refused with a message naming the line, never with
// an exception or an allocation of the count.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GoldenFile.h"

namespace {

using ShotRunner::GoldenShot;
using ShotRunner::ParseGolden;

// Gives whole texts to ParseGolden and checks its answer, the shot list and the error text. The
// refusal table passes in a list that already holds one entry, which shows that a refused text
// leaves the caller's list alone. The accepting test starts from an empty list and compares names
// and hashes. Both build their texts around this valid 16-digit hash.
const std::string kHash = "8559da290878ff3e";

// Where dropping the junk, the sign or the extra word would leave a count of 1, a valid hash line
// follows. A lenient parser would then accept the text, and the case would fail.
TEST(GoldenFileRead, BadLinesAreRefusedNamingTheLine) {
  struct Case {
    const char* name;
    std::string text;
    const char* message;
  } cases[] = {
      {"huge step count", "shot a 99999999999\n", "line 1: the step count \"99999999999\" is not a whole number from 0 to 1000000"},
      {"largest 64-bit count", "# c\nshot a 9223372036854775807\n", "line 2: the step count \"9223372036854775807\""},
      {"count beyond 64 bits", "shot a 99999999999999999999999\n", "line 1: the step count"},
      {"one more than the cap", "shot a 1000001\n", "line 1: the step count \"1000001\""},
      {"trailing junk", "shot a 1junk\n" + kHash + "\n", "line 1: the step count \"1junk\" is not a whole number"},
      {"negative count", "shot a -1\n", "line 1: the step count \"-1\""},
      {"signed zero count", "shot a -0\n", "line 1: the step count \"-0\""},
      {"signed count", "shot a +1\n" + kHash + "\n", "line 1: the step count \"+1\""},
      {"missing count", "shot a\n", "line 1: expected \"shot <name> <steps>\""},
      {"extra word", "shot a 1 b\n" + kHash + "\n", "line 1: expected \"shot <name> <steps>\""},
      {"too few hashes", "shot a 2\n" + kHash + "\nshot b 0\n", "line 3: shot \"a\" holds 1 hashes, not its 2"},
      {"too few at the end", "shot a 2\n" + kHash + "\n", "shot \"a\" holds 1 hashes, not its 2"},
      {"too many hashes", "shot a 1\n" + kHash + " " + kHash + "\n", "line 2: shot \"a\" holds more than its 1 hashes"},
      {"bad hash", "shot a 1\n8559da290878ff3g\n", "line 2: \"8559da290878ff3g\" is not a 16-digit hash"},
      {"hashes first", kHash + "\n", "line 1: hashes before the first shot"},
      {"long junk is cut", "shot a 1\n" + std::string(100000, 'f') + "\n",
       "line 2: \"ffffffffffffffffffffffffffffffffffffffff\"... is not a 16-digit hash"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<GoldenShot> shots{GoldenShot{"kept", {}}};
    std::string error;
    EXPECT_FALSE(ParseGolden(c.text, shots, error));
    // A search from position 0 backwards can match at the start alone, so the message must begin
    // with the expected words, while what follows them is free.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    // The case with 100000 characters of junk would break this bound if the message quoted the
    // word whole.
    EXPECT_LT(error.size(), 200u);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].name, "kept");
  }
}

TEST(GoldenFileRead, GoodShotsWithBlanksAndCarriageReturns) {
  std::vector<GoldenShot> shots;
  std::string error;
  // Two hashes split by a tab fill the count of 2. Shot b needs no hash line, so the blank lines
  // after it must not be taken for one.
  ASSERT_TRUE(ParseGolden("# c\r\nshot a 2\r\n" + kHash + "\t0000000000000001\r\n\nshot b 0\n   \n", shots, error))
      << error;
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].name, "a");
  EXPECT_EQ(shots[0].hashes, (std::vector<uint64_t>{0x8559da290878ff3eull, 1u}));
  EXPECT_EQ(shots[1].name, "b");
  EXPECT_TRUE(shots[1].hashes.empty());
}

}  // namespace
