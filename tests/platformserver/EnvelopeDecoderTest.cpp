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

constexpr const char* kSign = "6bf103eb0d92599d81971bcbaa4b43d73a9908c9";
constexpr const char* kData = "eyJjbWRfaWQiOiJ4In0=";

std::string Body(const std::string& sign, const std::string& data) {
  Json envelope = Json::object();
  envelope["velk_sign"] = sign;
  envelope["velk_data"] = data;
  return Velk::Wire::Base64Encode(Velk::Wire::JsonText(envelope));
}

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
    if (data[i] == '=') continue;
    data[i] = base64[(base64.find(data[i]) + 1) % base64.size()];
    EXPECT_EQ(DecodeEnvelope(Wire(Body(kSign, data)), "k").outcome, Outcome::BadSignature) << "data " << i;
  }
  for (std::size_t i = 0; i < std::string(kSign).size(); ++i) {
    std::string sign = kSign;
    sign[i] = hex[(hex.find(sign[i]) + 1) % hex.size()];
    EXPECT_EQ(DecodeEnvelope(Wire(Body(sign, kData)), "k").outcome, Outcome::BadSignature) << "sign " << i;
  }
}

struct RefusalCase {
  const char* name;
  std::string bytes;
  Outcome outcome;
};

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
  EXPECT_FALSE(decoded.reason.empty());
}
INSTANTIATE_TEST_SUITE_P(Bodies, EnvelopeRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(EnvelopeDecoderTest, AnotherKeyIsAWrongSignature) {
  EXPECT_EQ(DecodeEnvelopeText(Velk::Wire::EncodeEnvelope(R"({"cmd_id":"x"})", "k"), "K").outcome,
            Outcome::BadSignature);
}

}  // namespace
