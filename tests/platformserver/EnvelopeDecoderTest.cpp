/*
 * Checks how a request envelope is opened: wire bytes become text, the text is Base64 around a
 * JSON object, and that object carries a signature and the signed data. A wrong signature and a
 * malformed envelope are separate outcomes, and the order of the checks decides which one a
 * damaged envelope gets. The helpers build envelopes with a chosen signature, so the tests can
 * break one layer at a time. A second group runs the compact reader and the general parser over
 * the same texts, so that the shortcut cannot drift from the parser.
 */
#include "platformserver/EnvelopeDecoder.h"

#include <gtest/gtest.h>

#include <string>

#include "sdk/wire/Base64.h"
#include "sdk/wire/Envelope.h"
#include "sdk/wire/Json.h"
#include "sdk/wire/TextEncoding.h"

namespace {

using Outcome = PlatformServer::DecodedEnvelope::Outcome;
using PlatformServer::DecodeEnvelope;
using PlatformServer::DecodeEnvelopeText;
using Velk::Wire::Json;

// A matching pair under the key "k": the cases below that combine them unchanged expect Ok and the
// request {"cmd_id":"x"}. Changing one without the other, or the key, breaks those cases.
constexpr const char* kSign = "6bf103eb0d92599d81971bcbaa4b43d73a9908c9";
constexpr const char* kData = "eyJjbWRfaWQiOiJ4In0=";

// Takes the signature as given and does not compute it, which is how the tests make envelopes with
// a wrong one. The result is the text form; Wire turns it into bytes.
std::string Body(const std::string& sign, const std::string& data) {
  Json envelope = Json::object();
  envelope["velk_sign"] = sign;
  envelope["velk_data"] = data;
  return Velk::Wire::Base64Encode(Velk::Wire::JsonText(envelope));
}

// Each ASCII character becomes two bytes, low byte first. DecodeEnvelope expects these bytes,
// while DecodeEnvelopeText takes the text before this step.
std::string Wire(const std::string& text) {
  return Velk::Wire::Utf16ToLittleEndianBytes(Velk::Wire::Utf8ToUtf16(text));
}

TEST(EnvelopeDecoderTest, TheKnownBodyGivesItsCommand) {
  const auto decoded = DecodeEnvelope(Wire(Velk::Wire::EncodeEnvelope(R"({"cmd_id":"x"})", "k")), "k");
  ASSERT_EQ(decoded.outcome, Outcome::Ok);
  EXPECT_EQ(Velk::Wire::JsonText(decoded.request), R"({"cmd_id":"x"})");
}

// Every character of velk_sign and velk_data in turn is replaced by another
// of the same alphabet: each change is refused as a wrong signature, even
// where the changed data would no longer decode.
TEST(EnvelopeDecoderTest, AnyOneCharacterChangedIsAWrongSignature) {
  const std::string base64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const std::string hex = "0123456789abcdef";
  for (std::size_t i = 0; i < std::string(kData).size(); ++i) {
    std::string data = kData;
    // Padding is not in the alphabet string, so find would return npos, and npos + 1 wraps to 0.
    // The padding would then become 'A', which is not the change this test describes.
    if (data[i] == '=') continue;
    // Takes the next character of the alphabet, wrapping at the end: 'e' becomes 'f', and '/' at
    // index 63 becomes 'A' at (63 + 1) % 64 = 0. The result therefore differs from the original in
    // each case.
    data[i] = base64[(base64.find(data[i]) + 1) % base64.size()];
    EXPECT_EQ(DecodeEnvelope(Wire(Body(kSign, data)), "k").outcome, Outcome::BadSignature) << "data " << i;
  }
  for (std::size_t i = 0; i < std::string(kSign).size(); ++i) {
    std::string sign = kSign;
    // The same step over sixteen digits: '9' becomes 'a', and 'f' wraps to '0'. The digits stay
    // lower case, so the refusal comes from the value and not from the form.
    sign[i] = hex[(hex.find(sign[i]) + 1) % hex.size()];
    EXPECT_EQ(DecodeEnvelope(Wire(Body(sign, kData)), "k").outcome, Outcome::BadSignature) << "sign " << i;
  }
}

struct RefusalCase {
  const char* name;
  std::string bytes;
  Outcome outcome;
};

// Rows that fail before a signature can be compared are Malformed; a readable signature that does
// not match is BadSignature. The odd byte count leaves half a UTF-16 unit at the end. The
// upper-case row shows that the hex digits are compared exactly, not by value. The two signed rows
// pass the signature check and fail only afterwards, when the data is decoded.
const RefusalCase kRefusals[] = {
    {"OddByteCount", Wire(Body(kSign, kData)) + "A", Outcome::Malformed},
    {"NotAscii", Wire("\xc3\xa9" + Body(kSign, kData)), Outcome::Malformed},
    {"NotBase64", Wire("{not base64}"), Outcome::Malformed},
    {"NotJson", Wire(Velk::Wire::Base64Encode("velk")), Outcome::Malformed},
    {"NotAnObject", Wire(Velk::Wire::Base64Encode("[1,2]")), Outcome::Malformed},
    {"NoSign", Wire(Velk::Wire::Base64Encode(R"({"velk_data":"eyJjbWRfaWQiOiJ4In0="})")), Outcome::Malformed},
    {"SignNotText", Wire(Velk::Wire::Base64Encode(R"({"velk_sign":1,"velk_data":"eyJjbWRfaWQiOiJ4In0="})")),
     Outcome::Malformed},
    {"UppercaseSign", Wire(Body("6BF103EB0D92599D81971BCBAA4B43D73A9908C9", kData)), Outcome::BadSignature},
    {"SignWithOneDigitMore", Wire(Body(std::string(kSign) + "0", kData)), Outcome::BadSignature},
    {"EmptySign", Wire(Body("", kData)), Outcome::BadSignature},
    // Signed correctly, but what it signs is not an object.
    {"SignedDataNotBase64", Wire(Body(Velk::Wire::EnvelopeSign("#", "k"), "#")), Outcome::Malformed},
    {"SignedDataNotObject",
     Wire(Body(Velk::Wire::EnvelopeSign(Velk::Wire::Base64Encode("7"), "k"), Velk::Wire::Base64Encode("7"))),
     Outcome::Malformed},
    {"Empty", "", Outcome::Malformed},
};

class EnvelopeRefusalTest : public ::testing::TestWithParam<RefusalCase> {};
TEST_P(EnvelopeRefusalTest, IsRefusedWithItsOutcome) {
  const auto decoded = DecodeEnvelope(GetParam().bytes, "k");
  EXPECT_EQ(decoded.outcome, GetParam().outcome) << decoded.reason;
  // A refusal must also say why, whichever outcome it has.
  EXPECT_FALSE(decoded.reason.empty());
}
INSTANTIATE_TEST_SUITE_P(Bodies, EnvelopeRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& param) { return std::string(param.param.name); });

// The client's compact form is read without a JSON parser; any other form
// of the envelope's JSON goes to the parser. Each case is an envelope's JSON
// text: whether the compact reader takes it, and the decoder's outcome.
// Where the compact reader takes a text, it gives the texts the parser
// gives.
struct FormCase {
  const char* name;
  std::string json;
  bool compact;
  Outcome outcome;
};

// Held as std::string because two literals or character pointers cannot be joined with +. They
// must stay above the table: objects of one source file are initialised in the order they are
// written.
const std::string kSignText = kSign;
const std::string kDataText = kData;

const FormCase kForms[] = {
    {"ClientForm", R"({"velk_sign":")" + kSignText + R"(","velk_data":")" + kDataText + R"("})", true, Outcome::Ok},
    {"EmptyTexts", R"({"velk_sign":"","velk_data":""})", true, Outcome::BadSignature},
    {"WrongSignInClientForm", R"({"velk_sign":"0123","velk_data":")" + kDataText + R"("})", true,
     Outcome::BadSignature},
    {"SpaceAfterAColon", R"({"velk_sign": ")" + kSignText + R"(","velk_data":")" + kDataText + R"("})", false,
     Outcome::Ok},
    {"NewlineAfterTheObject", R"({"velk_sign":")" + kSignText + R"(","velk_data":")" + kDataText + "\"}\n", false,
     Outcome::Ok},
    {"OtherOrder", R"({"velk_data":")" + kDataText + R"(","velk_sign":")" + kSignText + R"("})", false, Outcome::Ok},
    {"EscapedLetterInData", R"({"velk_sign":")" + kSignText + R"(","velk_data":"\u0065)" + kDataText.substr(1) + R"("})",
     false, Outcome::Ok},
    {"EscapedLetterInAKey", R"({"velk_sign":")" + kSignText + R"(","velk\u005fdata":")" + kDataText + R"("})", false,
     Outcome::Ok},
    {"EscapedQuoteInSign", R"({"velk_sign":"6bf1\")" + kSignText.substr(4) + R"(","velk_data":")" + kDataText + R"("})",
     false, Outcome::BadSignature},
    {"ThirdMember", R"({"velk_sign":")" + kSignText + R"(","velk_data":")" + kDataText + R"(","x":1})", false,
     Outcome::Ok},
    {"DataTwice", R"({"velk_sign":")" + kSignText + R"(","velk_data":")" + kDataText + R"(","velk_data":")" + kDataText +
                      R"("})",
     false, Outcome::Ok},
    {"LaterSignReplacesTheFirst",
     R"({"velk_sign":")" + kSignText + R"(","velk_data":")" + kDataText + R"(","velk_sign":"0123"})", false,
     Outcome::BadSignature},
    {"TabInsideData", R"({"velk_sign":")" + kSignText + R"(","velk_data":"ey)" "\t" R"(J"})", false, Outcome::Malformed},
    {"NonAsciiLetterInData", R"({"velk_sign":")" + kSignText + "\",\"velk_data\":\"\xC3\xA9" + kDataText + "\"}",
     false, Outcome::BadSignature},
    {"IllFormedUtf8InData", R"({"velk_sign":")" + kSignText + "\",\"velk_data\":\"\xFF" + kDataText + "\"}", false,
     Outcome::Malformed},
    {"TextAfterTheObject", R"({"velk_sign":")" + kSignText + R"(","velk_data":")" + kDataText + R"("}x)", false,
     Outcome::Malformed},
    {"DataNotClosed", R"({"velk_sign":")" + kSignText + R"(","velk_data":")" + kDataText, false, Outcome::Malformed},
    {"NoObjectEnd", R"({"velk_sign":")" + kSignText + R"(","velk_data":")" + kDataText + R"(")", false,
     Outcome::Malformed},
};

class EnvelopeFormTest : public ::testing::TestWithParam<FormCase> {};
TEST_P(EnvelopeFormTest, CompactReaderAgreesWithTheParser) {
  const FormCase& c = GetParam();
  const auto texts = PlatformServer::ReadCompactEnvelopeTexts(c.json);
  ASSERT_EQ(texts.has_value(), c.compact);
  if (texts) {
    // The parser is the reference here. A text the compact reader accepts must also be valid JSON
    // and give the same two strings, even when the signature is wrong or empty.
    const auto parsed = Velk::Wire::ParseJson(c.json);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(texts->sign, parsed->at("velk_sign").get<std::string>());
    EXPECT_EQ(texts->data, parsed->at("velk_data").get<std::string>());
  }
  // Goes in as Base64 text, so even the rows with non-ASCII or ill-formed bytes reach the JSON
  // stage unchanged.
  const auto decoded = DecodeEnvelopeText(Velk::Wire::Base64Encode(c.json), "k");
  EXPECT_EQ(decoded.outcome, c.outcome) << decoded.reason;
  // The accepted forms differ only in spelling, so they must all yield the same request.
  if (decoded.outcome == Outcome::Ok) {
    EXPECT_EQ(Velk::Wire::JsonText(decoded.request), R"({"cmd_id":"x"})");
  }
}
INSTANTIATE_TEST_SUITE_P(Envelopes, EnvelopeFormTest, ::testing::ValuesIn(kForms),
                         [](const auto& param) { return std::string(param.param.name); });

// The keys differ only in letter case, so this also shows that the key is used exactly as written.
TEST(EnvelopeDecoderTest, AnotherKeyIsAWrongSignature) {
  EXPECT_EQ(DecodeEnvelopeText(Velk::Wire::EncodeEnvelope(R"({"cmd_id":"x"})", "k"), "K").outcome,
            Outcome::BadSignature);
}

}  // namespace
