#include "sdk/wire/Envelope.h"

#include "sdk/wire/Base64.h"
#include "sdk/wire/HmacSha1.h"
#include "sdk/wire/Json.h"

namespace Velk::Wire {

std::string EnvelopeSign(std::string_view dataText, std::string_view key) { return HmacSha1Hex(key, dataText); }

std::string EncodeEnvelope(std::string_view requestText, std::string_view key) {
  const std::string data = Base64Encode(requestText);
  Json envelope = Json::object();
  envelope["velk_sign"] = EnvelopeSign(data, key);
  envelope["velk_data"] = data;
  return Base64Encode(JsonText(envelope));
}

}  // namespace Velk::Wire
