#pragma once
// PercentEncoding: the percent-encoding OAuth signs with, and its decoding.
//
// Encoding keeps the unreserved characters of RFC 3986 (ALPHA, DIGIT, "-",
// ".", "_", "~") and writes every other byte as "%" and two uppercase
// hexadecimal digits. The text is taken as bytes: a UTF-8 text encodes byte
// by byte, as the signature needs. Since one text has exactly one encoding,
// both sides of a signed exchange build the same base string.
//
// Decoding turns "%XY" back into its byte and, for the form-encoded texts of
// query strings and bodies (the form decoding of HTML), "+" into a blank. A
// "%" that is not followed by two hexadecimal digits makes the text refused:
// it is outside input and has no one meaning.

#include <optional>
#include <string>
#include <string_view>

namespace Velk::OAuth {

std::string PercentEncode(std::string_view bytes);

enum class PlusMeans { Plus, Blank };
std::optional<std::string> PercentDecode(std::string_view text, PlusMeans plus);

}  // namespace Velk::OAuth
