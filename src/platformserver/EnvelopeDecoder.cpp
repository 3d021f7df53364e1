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

}  // namespace

DecodedEnvelope DecodeEnvelope(std::string_view bodyBytes, std::string_view key) {
  if (bodyBytes.size() % 2 != 0) return Refuse(Outcome::Malformed, "the body is not whole UTF-16 units");
  // Base64 is ASCII, so every unit of an envelope is an ASCII character with
  // a zero high byte; its text is the low bytes.
  std::string text(bodyBytes.size() / 2, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char low = bodyBytes[2 * i];
    if (bodyBytes[2 * i + 1] != '\0' || static_cast<unsigned char>(low) > 0x7F) {
      return Refuse(Outcome::Malformed, "the body is not ASCII text in UTF-16LE");
    }
    text[i] = low;
  }
  return DecodeEnvelopeText(text, key);
}

DecodedEnvelope DecodeEnvelopeText(std::string_view bodyText, std::string_view key) {
  std::string error;
  const std::optional<std::string> outer = Velk::Wire::TryBase64Decode(bodyText, &error);
  if (!outer) return Refuse(Outcome::Malformed, "the body is not Base64: " + error);
  const std::optional<Json> envelope = Velk::Wire::ParseJson(*outer);
  if (!envelope || !envelope->is_object()) return Refuse(Outcome::Malformed, "the envelope is not a JSON object");
  const auto sign = envelope->find("velk_sign");
  const auto data = envelope->find("velk_data");
  if (sign == envelope->end() || !sign->is_string() || data == envelope->end() || !data->is_string()) {
    return Refuse(Outcome::Malformed, "the envelope lacks the texts velk_sign and velk_data");
  }
  const std::string& signText = sign->get_ref<const std::string&>();
  const std::string& dataText = data->get_ref<const std::string&>();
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
