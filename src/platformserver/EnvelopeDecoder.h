#pragma once
// EnvelopeDecoder: the server's reading of a signed request body.
//
// The body bytes are read as UTF-16LE (an odd byte count is malformed), the
// text as Base64, its bytes as the JSON object {"velk_sign", "velk_data"}
// with two texts. Then the signature is checked, before anything of the data
// is decoded: it must be exactly 40 lowercase hexadecimal digits equal to the
// HMAC-SHA1 of the data text under the key issued (compared in constant
// time). Only then is the data text read as Base64 of a JSON object, the
// request. A body that fails before the check is Malformed, one that fails
// the check BadSignature, signed data that is not a JSON object Malformed.
// A pure function; any thread.

#include <optional>
#include <string>
#include <string_view>

#include "sdk/wire/Json.h"

namespace PlatformServer {

struct DecodedEnvelope {
  enum class Outcome { Ok, Malformed, BadSignature };
  Outcome outcome = Outcome::Malformed;
  Velk::Wire::Json request;  // the request object when Ok
  std::string reason;        // why it was refused; never quotes the body
};

DecodedEnvelope DecodeEnvelope(std::string_view bodyBytes, std::string_view key);
// The same for the body text (already read from UTF-16LE).
DecodedEnvelope DecodeEnvelopeText(std::string_view bodyText, std::string_view key);

// The texts of velk_sign and velk_data, as views into the text they were
// read from.
struct EnvelopeTexts {
  std::string_view sign;
  std::string_view data;
};

// The envelope's JSON text in the one form the client writes, compact with
// the two members in order, {"velk_sign":"S","velk_data":"D"}, where S and D
// hold only characters that stand for themselves in a JSON string (ASCII
// from space to tilde but the quote and the backslash): its two texts, read
// without a JSON parser. Any other text gives nothing, and the decoder reads
// it as JSON; where both read a text they give the same two texts.
std::optional<EnvelopeTexts> ReadCompactEnvelopeTexts(std::string_view json);

}  // namespace PlatformServer
