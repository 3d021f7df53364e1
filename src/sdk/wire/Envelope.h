#pragma once
// Envelope: the signed wrapping of every request body to the platform.
//
// With Q the request object's JSON text:
//   D = Base64(UTF-8 bytes of Q)
//   S = HMAC-SHA1 of the ASCII bytes of D under the UTF-8 bytes of the key,
//       as 40 lowercase hexadecimal digits
//   E = {"velk_sign": S, "velk_data": D}, compact, members in that order
//   body text = Base64(UTF-8 bytes of E's text)
// The body travels as the UTF-16LE bytes of the body text. Signing the
// Base64 text rather than the JSON text means the server checks the
// signature over exactly the bytes it received, before it decodes anything.

#include <string>
#include <string_view>

namespace Velk::Wire {

// S of the data text D under the key.
std::string EnvelopeSign(std::string_view dataText, std::string_view key);
// The body text of the request object's JSON text under the key.
std::string EncodeEnvelope(std::string_view requestText, std::string_view key);

}  // namespace Velk::Wire
