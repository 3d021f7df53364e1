// The server's envelope decoder on any body bytes: it never fails but by its
// outcome, and a request it accepts, signed again under the same key,
// decodes to the same request. The input read as an envelope's JSON text:
// where the compact reader takes it, the JSON parser gives the same texts.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "platformserver/EnvelopeDecoder.h"
#include "sdk/wire/Envelope.h"
#include "sdk/wire/Json.h"
#include "sdk/wire/TextEncoding.h"

using PlatformServer::DecodedEnvelope;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // The bytes as they are, and as the UTF-16LE of the bytes read as a text
  // (which reaches the Base64 and JSON readers far more often).
  for (const std::string& body : {std::string(input), Velk::Wire::Utf16ToLittleEndianBytes(Velk::Wire::Utf8ToUtf16(input))}) {
    const DecodedEnvelope decoded = PlatformServer::DecodeEnvelope(body, "k");
    if (decoded.outcome != DecodedEnvelope::Outcome::Ok) {
      FUZZ_CHECK(!decoded.reason.empty());
      continue;
    }
    FUZZ_CHECK(decoded.request.is_object());
    const std::string again = Velk::Wire::EncodeEnvelope(Velk::Wire::JsonText(decoded.request), "k");
    const DecodedEnvelope round = PlatformServer::DecodeEnvelopeText(again, "k");
    FUZZ_CHECK(round.outcome == DecodedEnvelope::Outcome::Ok && round.request == decoded.request);
  }
  if (const auto texts = PlatformServer::ReadCompactEnvelopeTexts(input)) {
    const auto parsed = Velk::Wire::ParseJson(input);
    FUZZ_CHECK(parsed && parsed->is_object() && parsed->size() == 2);
    const auto sign = parsed->find("velk_sign");
    const auto dataText = parsed->find("velk_data");
    FUZZ_CHECK(sign != parsed->end() && sign->is_string() && sign->get_ref<const std::string&>() == texts->sign);
    FUZZ_CHECK(dataText != parsed->end() && dataText->is_string() &&
               dataText->get_ref<const std::string&>() == texts->data);
  }
  // A text signed correctly under the key: the signature passes and the data
  // is read.
  const std::string signedBody = Velk::Wire::EncodeEnvelope(input, "k");
  const DecodedEnvelope decoded = PlatformServer::DecodeEnvelopeText(signedBody, "k");
  FUZZ_CHECK(decoded.outcome != DecodedEnvelope::Outcome::BadSignature);
  return 0;
}
