#include "sdk/wire/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Velk::Wire;

struct TextCase {
  const char* name;
  std::string utf8;      // the input bytes
  std::u16string utf16;  // its UTF-16 code units
  std::string valid;     // the input with ill-formed bytes replaced
};

const std::string kFFFD = "\xEF\xBF\xBD";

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
};

class TextEncodingTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextEncodingTest, ConvertsBothWaysAndCountsUnits) {
  const TextCase& c = GetParam();
  EXPECT_EQ(Utf8ToUtf16(c.utf8), c.utf16);
  EXPECT_EQ(ToValidUtf8(c.utf8), c.valid);
  EXPECT_EQ(Utf16Length(c.utf8), c.utf16.size());
  EXPECT_EQ(Utf16ToUtf8(c.utf16), c.valid);
  EXPECT_EQ(IsValidUtf8(c.utf8), c.utf8 == c.valid);
  EXPECT_TRUE(IsValidUtf8(c.valid));
}

INSTANTIATE_TEST_SUITE_P(Texts, TextEncodingTest, ::testing::ValuesIn(kTexts),
                         [](const ::testing::TestParamInfo<TextCase>& p) { return std::string(p.param.name); });

TEST(TextEncodingUtf16Test, UnpairedSurrogatesBecomeReplacementCharacters) {
  EXPECT_EQ(Utf16ToUtf8(u"a\xD800z"), "a" + kFFFD + "z");
  EXPECT_EQ(Utf16ToUtf8(u"\xDC00\xD800"), kFFFD + kFFFD);
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD83C')), kFFFD);
}

TEST(TextEncodingUtf16Test, LittleEndianBytesHaveTheLowByteFirstAndNoByteOrderMark) {
  EXPECT_EQ(Utf16ToLittleEndianBytes(u"A\u00E9\u4E2D"), std::string("A\0\xE9\0\x2D\x4E", 6));
  EXPECT_EQ(Utf16ToLittleEndianBytes(u"\xD83C\xDFB1"), std::string("\x3C\xD8\xB1\xDF", 4));
  EXPECT_EQ(Utf16FromLittleEndianBytes(std::string("A\0\xE9\0\x2D\x4E", 6)), u"A\u00E9\u4E2D");
  EXPECT_EQ(Utf16FromLittleEndianBytes("A"), u"\uFFFD");
}

struct PrefixCase {
  const char* name;
  std::string text;
  std::size_t units;
  std::size_t bytes;
};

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
