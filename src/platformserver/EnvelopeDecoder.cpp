#include "platformserver/EnvelopeDecoder.h"

#include <optional>

#include "sdk/wire/Base64.h"
#include "sdk/wire/Envelope.h"
#include "sdk/wire/HmacSha1.h"

namespace PlatformServer {

namespace {

using Outcome = DecodedEnvelope::Outcome;
using Velk::Wire::Json;

DecodedEnvelope Refuse(Outcome outcome, std::string reason) {
  DecodedEnvelope result;
  result.outcome = outcome;
  result.reason = std::move(reason);
  return result;
}

// A run of characters that stand for themselves inside a JSON string: ASCII
// from the space to the tilde, but the quote and the backslash.
std::size_t PlainRunEnd(std::string_view text, std::size_t at) {
  while (at < text.size()) {
    const char c = text[at];
    if (c < 0x20 || c > 0x7E || c == '"' || c == '\\') break;
    ++at;
  }
  return at;
}

}  // namespace

std::optional<EnvelopeTexts> ReadCompactEnvelopeTexts(std::string_view json) {
  static constexpr std::string_view kHead = R"({"velk_sign":")";
  static constexpr std::string_view kMiddle = R"(","velk_data":")";
  static constexpr std::string_view kTail = R"("})";
  if (json.substr(0, kHead.size()) != kHead) return std::nullopt;
  const std::size_t signStart = kHead.size();
  const std::size_t signEnd = PlainRunEnd(json, signStart);
  if (json.substr(signEnd, kMiddle.size()) != kMiddle) return std::nullopt;
  const std::size_t dataStart = signEnd + kMiddle.size();
  const std::size_t dataEnd = PlainRunEnd(json, dataStart);
  if (json.substr(dataEnd) != kTail) return std::nullopt;
  return EnvelopeTexts{json.substr(signStart, signEnd - signStart), json.substr(dataStart, dataEnd - dataStart)};
}

DecodedEnvelope DecodeEnvelope(std::string_view bodyBytes, std::string_view key) {
  if (bodyBytes.size() % 2 != 0) return Refuse(Outcome::Malformed, "the body is not whole UTF-16 units");
  // Base64 is ASCII, so every unit of an envelope is an ASCII character with
  // a zero high byte; its text is the low bytes.
  // The whole body is read, then tested once: the high bytes and bit 7 of
  // the low bytes, gathered in one value, must all be zero.
  std::string text(bodyBytes.size() / 2, '\0');
  unsigned outside = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto low = static_cast<unsigned char>(bodyBytes[2 * i]);
    const auto high = static_cast<unsigned char>(bodyBytes[2 * i + 1]);
    outside |= high | (low & 0x80u);
    text[i] = static_cast<char>(low);
  }
  if (outside != 0) return Refuse(Outcome::Malformed, "the body is not ASCII text in UTF-16LE");
  return DecodeEnvelopeText(text, key);
}

DecodedEnvelope DecodeEnvelopeText(std::string_view bodyText, std::string_view key) {
  std::string error;
  const std::optional<std::string> outer = Velk::Wire::TryBase64Decode(bodyText, &error);
  if (!outer) return Refuse(Outcome::Malformed, "the body is not Base64: " + error);
  std::optional<Json> envelope;
  std::optional<EnvelopeTexts> texts = ReadCompactEnvelopeTexts(*outer);
  if (!texts) {
    envelope = Velk::Wire::ParseJson(*outer);
    if (!envelope || !envelope->is_object()) return Refuse(Outcome::Malformed, "the envelope is not a JSON object");
    const auto sign = envelope->find("velk_sign");
    const auto data = envelope->find("velk_data");
    if (sign == envelope->end() || !sign->is_string() || data == envelope->end() || !data->is_string()) {
      return Refuse(Outcome::Malformed, "the envelope lacks the texts velk_sign and velk_data");
    }
    texts = EnvelopeTexts{sign->get_ref<const std::string&>(), data->get_ref<const std::string&>()};
  }
  const std::string_view signText = texts->sign;
  const std::string_view dataText = texts->data;
  if (!Velk::Wire::IsSignatureText(signText) ||
      !Velk::Wire::ConstantTimeEquals(signText, Velk::Wire::EnvelopeSign(dataText, key))) {
    return Refuse(Outcome::BadSignature, "wrong signature");
  }
  const std::optional<std::string> inner = Velk::Wire::TryBase64Decode(dataText, &error);
  if (!inner) return Refuse(Outcome::Malformed, "velk_data is not Base64: " + error);
  std::optional<Json> request = Velk::Wire::ParseJson(*inner);
  if (!request || !request->is_object()) return Refuse(Outcome::Malformed, "velk_data is not a JSON object");
  DecodedEnvelope result;
  result.outcome = Outcome::Ok;
  result.request = std::move(*request);
  return result;
}

}  // namespace PlatformServer
