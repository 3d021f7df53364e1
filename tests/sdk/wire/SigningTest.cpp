// The request envelope, its keyed hash, the identifiers and the item file's
// cipher.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "sdk/wire/Base64.h"
#include "sdk/wire/Envelope.h"
#include "sdk/wire/Guid.h"
#include "sdk/wire/HmacSha1.h"
#include "sdk/wire/Json.h"
#include "sdk/wire/TextEncoding.h"
#include "sdk/wire/Xxtea.h"

namespace {

using namespace Velk::Wire;

// This is 124 ASCII characters, split over two literals that the compiler joins.
constexpr const char* kVectorBody =
    "eyJ2ZWxrX3NpZ24iOiI2YmYxMDNlYjBkOTI1OTlkODE5NzFiY2JhYTRiNDNkNzNhOTkwOGM5IiwidmVsa19kYXRhIjoiZXlKamJXUmZhV1Fp"
    "T2lKNEluMD0ifQ==";

// The signature is taken over the Base64 form of the command, not over the JSON itself, so signing
// the plain JSON would not give this digest.
TEST(EnvelopeTest, TheCommandXUnderKeyKHasItsKnownSignatureAndBody) {
  EXPECT_EQ(EnvelopeSign(Base64Encode(R"({"cmd_id":"x"})"), "k"), "6bf103eb0d92599d81971bcbaa4b43d73a9908c9");
  const std::string body = EncodeEnvelope(R"({"cmd_id":"x"})", "k");
  EXPECT_EQ(body, kVectorBody);
  const std::string bytes = Utf16ToLittleEndianBytes(Utf8ToUtf16(body));
  ASSERT_EQ(bytes.size(), 248u);
  // The odd bytes are the high halves of the 124 units, and zero for ASCII text.
  for (std::size_t i = 1; i < bytes.size(); i += 2) EXPECT_EQ(bytes[i], '\0') << "byte " << i;
}

struct HmacCase {
  const char* name;
  std::string key, data, hex;
};

// RFC 2202's HMAC-SHA1 cases 1, 2 and 6 (a key longer than a block).
const HmacCase kHmacs[] = {
    {"ShortKey", std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
    {"TextKey", "Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
    {"KeyLongerThanABlock", std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
     "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
};

class HmacTest : public ::testing::TestWithParam<HmacCase> {};
// Each reference digest must also pass IsSignatureText, which ties the form the hash writes to the
// form the check accepts.
TEST_P(HmacTest, MatchesTheReferenceDigest) {
  EXPECT_EQ(HmacSha1Hex(GetParam().key, GetParam().data), GetParam().hex);
  EXPECT_TRUE(IsSignatureText(GetParam().hex));
}
INSTANTIATE_TEST_SUITE_P(Rfc2202, HmacTest, ::testing::ValuesIn(kHmacs),
                         [](const auto& param) { return std::string(param.param.name); });

struct SignatureTextCase {
  const char* name;
  std::string text;
  bool accepted;
};
// Apart from Empty, each refused text is the accepted one with a single change: its case, one
// digit less, one digit more, or a g in the last place.
const SignatureTextCase kSignatureTexts[] = {
    {"FortyLowercaseDigits", "6bf103eb0d92599d81971bcbaa4b43d73a9908c9", true},
    {"Uppercase", "6BF103EB0D92599D81971BCBAA4B43D73A9908C9", false},
    {"ThirtyNine", "6bf103eb0d92599d81971bcbaa4b43d73a9908c", false},
    {"FortyOne", "6bf103eb0d92599d81971bcbaa4b43d73a9908c90", false},
    {"NotHex", "6bf103eb0d92599d81971bcbaa4b43d73a9908cg", false},
    {"Empty", "", false},
};
class SignatureTextTest : public ::testing::TestWithParam<SignatureTextCase> {};
TEST_P(SignatureTextTest, OnlyFortyLowercaseHexDigitsPass) {
  EXPECT_EQ(IsSignatureText(GetParam().text), GetParam().accepted);
}
INSTANTIATE_TEST_SUITE_P(Forms, SignatureTextTest, ::testing::ValuesIn(kSignatureTexts),
                         [](const auto& param) { return std::string(param.param.name); });

// The set drops duplicates, so a size of 1000 shows that no identifier came twice.
TEST(GuidTest, IdentifiersAreVersionFourLowercaseAndDistinct) {
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    const std::string guid = NewGuid();
    ASSERT_TRUE(IsGuidText(guid)) << guid;
    seen.insert(guid);
  }
  EXPECT_EQ(seen.size(), 1000u);
  // The third group starts with 4, so the version is right and the capitals alone cause the
  // refusal.
  EXPECT_FALSE(IsGuidText("6BA7B810-9DAD-41D1-80B4-00C04FD430C8"));
  EXPECT_FALSE(IsGuidText("6ba7b810-9dad-11d1-80b4-00c04fd430c8"));  // version 1
}

struct XxteaCase {
  const char* name;
  std::string plain;
  std::string key;
};
// The plain texts lie on both sides of the four-byte word boundary, and the keys run from empty to
// longer than sixteen bytes.
const XxteaCase kXxteas[] = {
    {"Empty", "", "key"},
    {"OneByte", "x", "key"},
    {"FourBytes", "abcd", "a key of sixteen"},
    {"FiveBytes", "abcde", ""},
    {"Json", R"({"ItemList":[{"ItemCode":1,"ItemType":2,"ItemName":"cue"}]})", "fourteen chars"},
    {"KeyLongerThanSixteen", std::string(1000, '\x7f'), "a key longer than sixteen bytes"},
};
class XxteaTest : public ::testing::TestWithParam<XxteaCase> {};
TEST_P(XxteaTest, RoundTripsAndRefusesAnotherKey) {
  const std::string stored = XxteaEncryptToBase64(GetParam().plain, GetParam().key);
  EXPECT_EQ(XxteaDecryptBase64(stored, GetParam().key), GetParam().plain);
  const std::string cipher = Base64Decode(stored);
  // The cipher holds the text rounded up to four-byte words plus one more word, and at least two
  // words. Five bytes give 2 + 1 words, so 12 bytes; an empty text gives 1, raised to 2, so 8
  // bytes.
  EXPECT_EQ(cipher.size(), 4 * std::max<std::size_t>(2, (GetParam().plain.size() + 3) / 4 + 1));
  // The extra character goes in front because only the first sixteen key bytes count: added behind
  // a key of sixteen or more, it would be cut off and the key would still fit.
  EXPECT_THROW(XxteaDecryptBase64(stored, "!" + GetParam().key), XxteaError);
}
INSTANTIATE_TEST_SUITE_P(Texts, XxteaTest, ::testing::ValuesIn(kXxteas),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(XxteaTest, TheKeyIsCutOrFilledWithZerosToSixteenBytes) {
  EXPECT_EQ(XxteaEncryptToBase64("abcd", "0123456789abcdef"), XxteaEncryptToBase64("abcd", "0123456789abcdef\x01"));
  // The explicit length of 12 keeps the two zero bytes, at which a plain literal would end.
  EXPECT_EQ(XxteaEncryptToBase64("abcd", "0123456789"), XxteaEncryptToBase64("abcd", std::string("0123456789\0\0", 12)));
}

struct XxteaRefusalCase {
  const char* name;
  std::string text;
};
// The decoded "abcd" is one word where two are the least, and nine bytes are no whole number of
// words. Empty text is refused too, since even an empty plain text is stored as 8 bytes.
const XxteaRefusalCase kXxteaRefusals[] = {
    {"NotBase64", "***"},
    {"OneWord", Base64Encode("abcd")},
    {"NotWholeWords", Base64Encode("abcdefghi")},
    {"Empty", ""},
};
class XxteaRefusalTest : public ::testing::TestWithParam<XxteaRefusalCase> {};
TEST_P(XxteaRefusalTest, IsRefusedWithAnError) { EXPECT_THROW(XxteaDecryptBase64(GetParam().text, "k"), XxteaError); }
INSTANTIATE_TEST_SUITE_P(Texts, XxteaRefusalTest, ::testing::ValuesIn(kXxteaRefusals),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
