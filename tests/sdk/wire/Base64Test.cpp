/*
 * Checks the Base64 encoder and decoder against fixed tables and by round trip. One table pairs
 * bytes with their text and is run in both directions. Another holds texts the strict decoder must
 * refuse, each with a part of the expected error, through both the optional-returning and the
 * throwing call. A last test encodes and decodes short runs cut from all 256 byte values.
 */
#include "sdk/wire/Base64.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace Velk::Wire;

struct VectorCase {
  // Becomes the end of the test's name, so it must be unique in its table and hold only characters
  // GoogleTest accepts there.
  const char* name;
  std::string bytes;
  std::string text;
};

// RFC 4648, section 10, and bytes beyond ASCII.
const VectorCase kVectors[] = {
    {"Empty", "", ""},
    {"f", "f", "Zg=="},
    {"fo", "fo", "Zm8="},
    {"foo", "foo", "Zm9v"},
    {"foob", "foob", "Zm9vYg=="},
    {"fooba", "fooba", "Zm9vYmE="},
    {"foobar", "foobar", "Zm9vYmFy"},
    {"HighBytesUseTheLastTwoLetters", "\xFB\xFF\xBF", "+/+/"},
    {"ZeroBytes", std::string(4, '\0'), "AAAAAA=="},
    {"ThreeGroupsThenTwoPads", "foobarbazq", "Zm9vYmFyYmF6cQ=="},
    {"ThreeGroupsThenOnePad", "foobarbazqu", "Zm9vYmFyYmF6cXU="},
    {"FourWholeGroups", "foobarbazqux", "Zm9vYmFyYmF6cXV4"},
};

class Base64VectorTest : public ::testing::TestWithParam<VectorCase> {};

TEST_P(Base64VectorTest, EncodesAndDecodesTheVector) {
  const VectorCase& c = GetParam();
  EXPECT_EQ(Base64Encode(c.bytes), c.text);
  EXPECT_EQ(Base64Decode(c.text), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Rfc4648, Base64VectorTest, ::testing::ValuesIn(kVectors),
                         [](const ::testing::TestParamInfo<VectorCase>& p) { return std::string(p.param.name); });

struct RefusalCase {
  const char* name;
  // A std::string with an explicit length where needed, since a plain literal would end at the NUL
  // of "Zm\0v".
  std::string text;
  std::string reason;  // a part of the error text
};

// Some texts break two rules, and the reason fixes which is reported: the line break makes 9
// characters, so the length is named, not the character. In "Zh==" the h is 33, binary 100001,
// whose low four bits belong to no byte and are not zero.
const RefusalCase kRefusals[] = {
    {"MissingPadding", "Zg", "multiple of 4"},
    {"MissingOnePadding", "Zm9vYg=", "multiple of 4"},
    {"ThreePaddingCharacters", "Z===", "padding at offset 1"},
    {"PaddingInTheMiddle", "Zg==Zm9v", "padding at offset 2"},
    {"LineBreak", "Zm9v\nYmFy", "multiple of 4"},
    {"SpaceInsideAGroup", "Zm 9", "character 0x20 at offset 2"},
    {"UrlSafeMinus", "Zm9-", "character 0x2D at offset 3"},
    {"UrlSafeUnderscore", "_m9v", "character 0x5F at offset 0"},
    {"NonAsciiByte", "Zm9\xC3", "character 0xC3 at offset 3"},
    {"NulByte", std::string("Zm\0v", 4), "character 0x00 at offset 2"},
    {"NonZeroBitsBeforeTwoPads", "Zh==", "non-zero unused bits"},
    {"NonZeroBitsBeforeOnePad", "Zm9=", "non-zero unused bits"},
    {"BadCharacterInTheThirdGroup", "Zm9vYmFyYm*6", "character 0x2A at offset 10"},
    {"BadCharacterInThePaddedGroup", "Zm9vYmFy.g==", "character 0x2E at offset 8"},
    {"BadCharacterBeforeOnePadAfterGroups", "Zm9vYmFyYm!=", "character 0x21 at offset 10"},
    {"PaddingInsideTheSecondGroup", "Zm9vYm=yYmF6", "padding at offset 6"},
    {"FourPaddingCharactersAfterAGroup", "Zm9v====", "padding at offset 4"},
    {"NonZeroBitsAfterWholeGroups", "Zm9vYmFyYh==", "non-zero unused bits"},
    {"HighBitByteInAWholeGroup", "Zm9v\xDAmFy", "character 0xDA at offset 4"},
};

class Base64RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(Base64RefusalTest, RefusesTheTextWithItsReason) {
  const RefusalCase& c = GetParam();
  std::string error;
  EXPECT_FALSE(TryBase64Decode(c.text, &error).has_value());
  // Only a part is looked for, so the wording around it may change.
  EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  EXPECT_THROW(Base64Decode(c.text), Base64Error);
}

INSTANTIATE_TEST_SUITE_P(BadInput, Base64RefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& p) { return std::string(p.param.name); });

TEST(Base64RoundTripTest, EveryByteValueSurvivesInEveryPosition) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
  for (std::size_t length = 0; length <= 6; ++length) {
    // The window moves by one byte: at length 3, starts 98, 99 and 100 put value 100 third, second
    // and first. Length 0 runs up to start 256, where substr still gives an empty string.
    for (std::size_t start = 0; start + length <= bytes.size(); ++start) {
      const std::string piece = bytes.substr(start, length);
      ASSERT_EQ(Base64Decode(Base64Encode(piece)), piece);
    }
  }
}

}  // namespace
