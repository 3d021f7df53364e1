/*
 * Checks conversion between UTF-8 and UTF-16, lengths and prefixes counted in UTF-16 units,
 * little-endian bytes and the replacement of ill-formed input by U+FFFD. One table drives both
 * directions: ill-formed text that is decoded and encoded again must give the repaired text, not
 * the input. A second suite converts texts both whole and in pieces, which sets the eight-byte way
 * for ASCII against the slower one.
 */
#include "sdk/wire/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Velk::Wire;

// For well-formed input valid must equal utf8, because the test derives the expected result of
// IsValidUtf8 from comparing the two.
struct TextCase {
  const char* name;
  std::string utf8;      // the input bytes
  std::u16string utf16;  // its UTF-16 code units
  std::string valid;     // the input with ill-formed bytes replaced
};

// Must stay above kTexts, whose entries copy it during initialization in order of definition.
const std::string kFFFD = "\xEF\xBF\xBD";

// A lead byte limits its second byte: E0 needs A0 to BF, ED 80 to 9F, F4 80 to 8F. So in E0 80 AF
// the lead already ends alone and each of the three bytes gives its own U+FFFD. Literals are split
// after an escape where a letter such as a follows, since it would be read as another hex digit.
const TextCase kTexts[] = {
    {"Empty", "", u"", ""},
    {"Ascii", "foobar", u"foobar", "foobar"},
    {"TwoByteLetter", "caf\xC3\xA9", u"caf\u00E9", "caf\xC3\xA9"},
    {"ThreeByteCjk", "\xE4\xB8\xAD\xE6\x96\x87", u"\u4E2D\u6587", "\xE4\xB8\xAD\xE6\x96\x87"},
    {"BeyondTheBasicPlaneIsASurrogatePair", "a\xF0\x9F\x8E\xB1z", u"a\xD83C\xDFB1z", "a\xF0\x9F\x8E\xB1z"},
    {"HighestCodePoint", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"},
    {"ReplacementCharacterItselfIsValid", kFFFD, u"\uFFFD", kFFFD},
    {"NulByteIsACharacter", std::string("a\0b", 3), std::u16string(u"a\0b", 3), std::string("a\0b", 3)},
    {"LoneContinuationByte", "a\x80z", u"a\uFFFDz", "a" + kFFFD + "z"},
    {"OverlongSlash", "\xC0\xAF", u"\uFFFD\uFFFD", kFFFD + kFFFD},
    {"OverlongThreeByte", "\xE0\x80\xAF", u"\uFFFD\uFFFD\uFFFD", kFFFD + kFFFD + kFFFD},
    {"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", kFFFD + kFFFD + kFFFD},
    {"BeyondU10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", kFFFD + kFFFD + kFFFD + kFFFD},
    {"LeadByteF5", "\xF5", u"\uFFFD", kFFFD},
    // A truncated sequence is one maximal subpart: one U+FFFD for all of it.
    {"TruncatedThreeByteInTheMiddle", "\xE4\xB8z", u"\uFFFDz", kFFFD + "z"},
    {"TruncatedFourByteAtTheEnd", "a\xF0\x9F\x8E", u"a\uFFFD", "a" + kFFFD},
    {"SecondByteOutOfRangeEndsTheSubpart", "\xF0\x80\x80", u"\uFFFD\uFFFD\uFFFD", kFFFD + kFFFD + kFFFD},
    // Runs of ASCII are passed eight bytes at a time: what follows a run, or
    // straddles the end of an eight-byte word, is still decoded.
    {"SequencesAcrossEightByteWords", "1234567\xC3\xA9" "abcdefgh\xE4\xB8\xAD" "12345",
     u"1234567\u00E9abcdefgh\u4E2D12345", "1234567\xC3\xA9" "abcdefgh\xE4\xB8\xAD" "12345"},
    {"IllFormedByteAfterEightAsciiBytes", "abcdefgh\x80" "abcdefgh", u"abcdefgh\uFFFDabcdefgh",
     "abcdefgh" + kFFFD + "abcdefgh"},
    {"LongAsciiRunThenATruncatedSequence", "0123456789abcdef\xE4\xB8", u"0123456789abcdef\uFFFD",
     "0123456789abcdef" + kFFFD},
};

class TextEncodingTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextEncodingTest, ConvertsBothWaysAndCountsUnits) {
  const TextCase& c = GetParam();
  EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
  EXPECT_EQ(ToValidUtf8(c.utf8), c.valid);
  EXPECT_EQ(Utf16Length(c.utf8), c.utf16.size());
  // The way back gives the repaired text, since a U+FFFD no longer tells which bytes it replaced.
  EXPECT_EQ(Utf16ToUtf8(c.utf16), c.valid);
  EXPECT_EQ(IsValidUtf8(c.utf8), c.utf8 == c.valid);
  EXPECT_TRUE(IsValidUtf8(c.valid));
}

// The direct conversion must match the two-step one byte for byte, for ill-formed input as well.
TEST_P(TextEncodingTest, LittleEndianBytesInOnePassAreTheUnitsBytes) {
  const TextCase& c = GetParam();
  EXPECT_EQ(Utf8ToUtf16LittleEndianBytes(c.utf8), Utf16ToLittleEndianBytes(c.utf16));
}

INSTANTIATE_TEST_SUITE_P(Texts, TextEncodingTest, ::testing::ValuesIn(kTexts),
                         [](const ::testing::TestParamInfo<TextCase>& p) { return std::string(p.param.name); });

TEST(TextEncodingUtf16Test, UnpairedSurrogatesBecomeReplacementCharacters) {
  EXPECT_EQ(Utf16ToUtf8(u"a\xD800z"), "a" + kFFFD + "z");
  // A low surrogate before a high one is no pair, so each is replaced by itself.
  EXPECT_EQ(Utf16ToUtf8(u"\xDC00\xD800"), kFFFD + kFFFD);
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD83C')), kFFFD);
}

TEST(TextEncodingUtf16Test, LittleEndianBytesHaveTheLowByteFirstAndNoByteOrderMark) {
  // The length is given because the text holds zero bytes, at which the literal would otherwise
  // end.
  EXPECT_EQ(Utf16ToLittleEndianBytes(u"A\u00E9\u4E2D"), std::string("A\0\xE9\0\x2D\x4E", 6));
  EXPECT_EQ(Utf16ToLittleEndianBytes(u"\xD83C\xDFB1"), std::string("\x3C\xD8\xB1\xDF", 4));
  EXPECT_EQ(Utf16FromLittleEndianBytes(std::string("A\0\xE9\0\x2D\x4E", 6)), u"A\u00E9\u4E2D");
  // A single byte left over makes no unit and becomes one U+FFFD instead of being dropped.
  EXPECT_EQ(Utf16FromLittleEndianBytes("A"), u"\uFFFD");
}

// Runs of ASCII are converted eight bytes at a time, everything else one
// character at a time. Each case is a text in pieces, each piece one
// character or one ill-formed subsequence and shorter than eight bytes, so
// converted alone it never takes the eight-byte way: the whole text must
// give the pieces' units in order, wherever a run of eight begins or ends.
struct PiecesCase {
  const char* name;
  std::vector<std::string> pieces;
};

// Gives one-letter pieces that start again at a after z, so index 26 is a once more.
std::vector<std::string> Letters(std::size_t count) {
  std::vector<std::string> letters;
  for (std::size_t i = 0; i < count; ++i) letters.emplace_back(1, static_cast<char>('a' + i % 26));
  return letters;
}

std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
  std::vector<std::string> pieces;
  for (auto& part : parts) pieces.insert(pieces.end(), part.begin(), part.end());
  return pieces;
}

// The offsets matter: after seven letters the four-byte character starts in the last byte of the
// first eight and runs on into the next. The encoded surrogate is three pieces because each of its
// bytes is replaced separately.
const PiecesCase kPieces[] = {
    {"EightAscii", Letters(8)},
    {"SeventeenAscii", Letters(17)},
    {"EightAsciiThenTwoByteLetter", Join({Letters(8), {"\xC3\xA9"}})},
    {"SevenAsciiThenPairThenNineAscii", Join({Letters(7), {"\xF0\x9F\x8E\xB1"}, Letters(9)})},
    {"TwoByteLetterThenSixteenAscii", Join({{"\xC3\xA9"}, Letters(16)})},
    {"NinthByteIsALoneContinuation", Join({Letters(8), {"\x80"}, Letters(8)})},
    {"TruncatedSequenceInsideAnAsciiRun", Join({Letters(5), {"\xE4\xB8"}, Letters(11)})},
    {"SurrogateEncodingAfterEightAscii", Join({Letters(8), {"\xED"}, {"\xA0"}, {"\x80"}, Letters(3)})},
    {"NulBytesAreAscii", Join({Letters(3), {std::string(1, '\0')}, Letters(4), {std::string(1, '\0')}})},
    {"DelIsTheLastAscii", Join({Letters(7), {"\x7F"}, {"\xC2\x80"}})},
    {"CjkBetweenRuns", Join({Letters(9), {"\xE4\xB8\xAD"}, Letters(8), {"\xE6\x96\x87"}})},
};

class Utf8PiecesTest : public ::testing::TestWithParam<PiecesCase> {};

TEST_P(Utf8PiecesTest, WholeTextGivesThePiecesUnits) {
  std::string whole;
  std::u16string units;
  for (const std::string& piece : GetParam().pieces) {
    // A longer piece could take the eight-byte way itself, and the comparison would then no longer
    // test that way against the other.
    ASSERT_LT(piece.size(), 8u);
    whole += piece;
    units += Utf8ToUtf16(piece);
  }
  EXPECT_EQ(Utf8ToUtf16(whole), units);
  EXPECT_EQ(Utf8ToUtf16LittleEndianBytes(whole), Utf16ToLittleEndianBytes(units));
  EXPECT_EQ(Utf16Length(whole), units.size());
}

INSTANTIATE_TEST_SUITE_P(Runs, Utf8PiecesTest, ::testing::ValuesIn(kPieces),
                         [](const ::testing::TestParamInfo<PiecesCase>& p) { return std::string(p.param.name); });

struct PrefixCase {
  const char* name;
  std::string text;
  std::size_t units;
  std::size_t bytes;
};

// A character is taken whole or not at all. In the pair cases a uses one unit and the pair needs
// two: a limit of 3 takes 1 + 4 bytes, while a limit of 2 stops after the first byte.
const PrefixCase kPrefixes[] = {
    {"NothingOfNothing", "", 3, 0},
    {"ZeroUnits", "abc", 0, 0},
    {"AsciiUnitsAreBytes", "abcdef", 4, 4},
    {"MoreUnitsThanTheText", "abc", 10, 3},
    // "caf\u00E9s": five units in six bytes.
    {"AccentedLetterCountsOnce", "caf\xC3\xA9s", 4, 5},
    {"PairFitsWhole", "a\xF0\x9F\x8E\xB1z", 3, 5},
    {"PairDoesNotFitHalf", "a\xF0\x9F\x8E\xB1z", 2, 1},
};

class Utf8PrefixTest : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(Utf8PrefixTest, TakesWholeCharactersUpToTheUnitCount) {
  const PrefixCase& c = GetParam();
  EXPECT_EQ(Utf8PrefixBytes(c.text, c.units), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Prefixes, Utf8PrefixTest, ::testing::ValuesIn(kPrefixes),
                         [](const ::testing::TestParamInfo<PrefixCase>& p) { return std::string(p.param.name); });

}  // namespace
