#include "sdk/wire/Envelope.h"

#include "sdk/wire/Base64.h"
#include "sdk/wire/HmacSha1.h"

namespace Velk::Wire {

std::string EnvelopeSign(std::string_view dataText, std::string_view key) { return HmacSha1Hex(key, dataText); }

// E's text is written directly. S is hexadecimal digits and D Base64, and no
// character of either needs an escape in JSON, so the text is exactly the
// compact JSON of the object {"velk_sign": S, "velk_data": D}, with no
// JSON value built and no text scanned for escapes.
std::string EncodeEnvelope(std::string_view requestText, std::string_view key) {
  static constexpr std::string_view kHead = R"({"velk_sign":")";
  static constexpr std::string_view kMiddle = R"(","velk_data":")";
  static constexpr std::string_view kTail = R"("})";
  const std::string data = Base64Encode(requestText);
  const std::string sign = EnvelopeSign(data, key);
  std::string envelope;
  envelope.reserve(kHead.size() + sign.size() + kMiddle.size() + data.size() + kTail.size());
  envelope.append(kHead).append(sign).append(kMiddle).append(data).append(kTail);
  return Base64Encode(envelope);
}

}  // namespace Velk::Wire
