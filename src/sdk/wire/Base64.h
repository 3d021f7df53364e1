#pragma once
// Base64: the standard alphabet of RFC 4648 with "=" padding and no line
// breaks, which every Base64 text of the platform's wire formats uses.
//
// Decoding is strict, so that a text either is the encoding of some bytes or
// is refused with a reason: its length must be a multiple of four, its
// characters of the standard alphabet, "=" only as the last one or two
// characters, and the unused low bits of the last character before the
// padding zero (the one encoding of those bytes). No whitespace is skipped.
// Hence every accepted text is exactly Base64Encode of what it decodes to.

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Velk::Wire {

class Base64Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string Base64Encode(std::string_view bytes);

// The decoded bytes; Base64Error with the reason when the text is refused.
std::string Base64Decode(std::string_view text);
// The decoded bytes, or nothing when the text is refused (the reason, when
// asked for, in *error).
std::optional<std::string> TryBase64Decode(std::string_view text, std::string* error = nullptr);

}  // namespace Velk::Wire
