/*
 * Checks the writer and reader of a binary message that holds one string: its exact bytes, its
 * length prefix at the size boundaries, and the reason given for each damaged form. The header
 * takes bytes 0 to 16, the record type is at 17, the object id at 18 to 21 and the length prefix
 * starts at 22. The damage cases patch and cut at these offsets, so a change of layout invalidates
 * them.
 */
#include "sdk/wire/NrbfString.h"

#include <gtest/gtest.h>

#include <string>

#include "support/HexText.h"

namespace {

using namespace Velk::Wire;

using TestSupport::Hex;

TEST(NrbfStringTest, OneShortStringIsTheHeaderTheStringRecordAndTheEnd) {
  const std::string bytes = NrbfWriteString("QgLr7M1jMoQ=");
  EXPECT_EQ(Hex(bytes), "00" "01000000" "ffffffff" "01000000" "00000000" "06" "01000000" "0c" +
                            Hex("QgLr7M1jMoQ=") + "0b");
  // 17 for the header, 1 for the type, 4 for the id, 1 for the length, 12 for the text and 1 for
  // the end.
  EXPECT_EQ(bytes.size(), 36u);
  EXPECT_EQ(NrbfReadString(bytes), "QgLr7M1jMoQ=");
}

struct LengthCase {
  const char* name;
  std::size_t length;
  std::string prefixHex;
};

// The low seven bits go first, with the top bit set while more follow: 300 is 2 * 128 + 44, so 44
// gives ac and 2 gives 02.
const LengthCase kLengths[] = {
    {"Empty", 0, "00"},
    {"OneByteMost", 127, "7f"},
    {"TwoBytesLeast", 128, "8001"},
    {"TwoBytes", 300, "ac02"},
    {"ThreeBytesLeast", 16384, "808001"},
};

class NrbfLengthTest : public ::testing::TestWithParam<LengthCase> {};

TEST_P(NrbfLengthTest, TheLengthGoesInSevenBitGroupsAndTheStringRoundTrips) {
  const LengthCase& c = GetParam();
  const std::string text(c.length, 'x');
  const std::string bytes = NrbfWriteString(text);
  EXPECT_EQ(Hex(bytes.substr(22, c.prefixHex.size() / 2)), c.prefixHex);
  // 23 is the 22 bytes before the prefix plus the end byte.
  EXPECT_EQ(bytes.size(), 23 + c.prefixHex.size() / 2 + c.length);
  EXPECT_EQ(NrbfReadString(bytes), text);
}

INSTANTIATE_TEST_SUITE_P(Lengths, NrbfLengthTest, ::testing::ValuesIn(kLengths),
                         [](const ::testing::TestParamInfo<LengthCase>& p) { return std::string(p.param.name); });

struct DamageCase {
  const char* name;
  std::string bytes;
  std::string reason;
};

const std::string kGood = NrbfWriteString("abc");

std::string With(std::size_t at, char value) {
  std::string bytes = kGood;
  bytes[at] = value;
  return bytes;
}

// In kGood four bytes follow the prefix, so a length of 4 swallows the end byte and 5 overruns the
// message; both are refused alike. The bytes 83 00 spell 3 in two bytes where one would do.
const DamageCase kDamages[] = {
    {"Empty", "", "truncated header"},
    {"TruncatedHeader", kGood.substr(0, 10), "truncated header"},
    {"NotAHeader", With(0, 6), "not a header"},
    {"AnotherRootId", With(1, 2), "root or header id"},
    {"AnotherVersion", With(9, 2), "version"},
    {"OnlyTheHeader", kGood.substr(0, 17), "no record after the header"},
    {"AnotherRecordType", With(17, 1), "not a string"},
    {"AnotherObjectId", With(18, 2), "not the root object"},
    {"TruncatedLength", kGood.substr(0, 22) + "\x80", "truncated string length"},
    {"LengthPastTheEnd", With(22, 4), "past the end"},
    {"LengthOfTheWholeRest", With(22, 5), "past the end"},
    {"OverlongLength", kGood.substr(0, 22) + std::string("\x83\x00", 2) + "abc\x0b", "shortest form"},
    {"LengthOutOfRange", kGood.substr(0, 22) + "\xff\xff\xff\xff\x7f", "out of range"},
    {"Truncated", kGood.substr(0, kGood.size() - 1), "past the end"},
    {"NoEndRecord", With(kGood.size() - 1, 10), "no message end"},
    {"BytesAfterTheEnd", kGood + "\x0b", "after the message end"},
};

class NrbfDamageTest : public ::testing::TestWithParam<DamageCase> {};

// The reason needs only to occur within the message, so the wording around it may change.
TEST_P(NrbfDamageTest, IsRefusedWithItsReason) {
  const DamageCase& c = GetParam();
  std::string error;
  EXPECT_FALSE(NrbfReadString(c.bytes, &error).has_value());
  EXPECT_NE(error.find(c.reason), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Damaged, NrbfDamageTest, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<DamageCase>& p) { return std::string(p.param.name); });

}  // namespace
