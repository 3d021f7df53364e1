/*
 * Converts between raw bytes and their percent-encoded text, one byte at a time and without regard
 * to the locale. The decoder reports a malformed escape as nullopt and returns no partial result.
 */
#include "sdk/oauth/PercentEncoding.h"

namespace Velk::OAuth {

namespace {

// Explicit ranges are used because std::isalnum depends on the locale and could let other bytes
// through unescaped.
bool IsUnreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
         c == '_' || c == '~';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string PercentEncode(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string encoded;
  encoded.reserve(bytes.size() + bytes.size() / 2);
  for (const char ch : bytes) {
    // A plain char may be negative, which would make the shift below index outside the digits.
    // Byte 0xC3 gives "%C3".
    const auto c = static_cast<unsigned char>(ch);
    if (IsUnreserved(c)) {
      encoded += ch;
    } else {
      encoded += '%';
      encoded += kDigits[c >> 4];
      encoded += kDigits[c & 0x0F];
    }
  }
  return encoded;
}

std::optional<std::string> PercentDecode(std::string_view text, PlusMeans plus) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%') {
      // Both digits must exist: "%4" is refused, while "%41" gives 4 * 16 + 1 = 65, "A".
      if (i + 2 >= text.size()) return std::nullopt;
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high < 0 || low < 0) return std::nullopt;
      decoded += static_cast<char>(high * 16 + low);
      // Skipping the digits keeps decoding to one pass, so "%2541" yields "%41" and not "A".
      i += 2;
    } else if (c == '+' && plus == PlusMeans::Blank) {
      decoded += ' ';
    } else {
      decoded += c;
    }
  }
  return decoded;
}

}  // namespace Velk::OAuth
