#pragma once
// HmacSha1: the keyed hash that signs the platform's request envelopes.
//
// HmacSha1Hex is the HMAC-SHA1 of the data bytes under the key bytes as 40
// lowercase hexadecimal digits (two a byte, high digit first). The platform
// compares signatures as texts, so the case of the digits is part of the
// format. IsSignatureText says whether a text has exactly that form.

#include <string>
#include <string_view>

namespace Velk::Wire {

std::string HmacSha1Hex(std::string_view key, std::string_view data);
bool IsSignatureText(std::string_view text);
// Equality of two texts in a time that depends on their lengths only, for
// comparing a received signature with the expected one.
bool ConstantTimeEquals(std::string_view a, std::string_view b);

}  // namespace Velk::Wire
