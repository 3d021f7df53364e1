#include "sdk/wire/Base64.h"

#include <nettle/base64.h>

#include <cstdint>
#include <cstdio>

namespace Velk::Wire {

namespace {

// The 6-bit value of a character of the standard alphabet, or -1.
constexpr int SextetOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

std::string Describe(char c) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
  return text;
}

// The reason the text is not canonical standard Base64, or empty.
std::string Refusal(std::string_view text) {
  if (text.size() % 4 != 0) return "length " + std::to_string(text.size()) + " is not a multiple of 4";
  std::size_t padding = 0;
  if (!text.empty() && text.back() == '=') padding = text[text.size() - 2] == '=' ? 2 : 1;
  const std::size_t data = text.size() - padding;
  for (std::size_t i = 0; i < data; ++i) {
    if (SextetOf(text[i]) < 0) {
      if (text[i] == '=') return "padding at offset " + std::to_string(i) + " before the end";
      return "character " + Describe(text[i]) + " at offset " + std::to_string(i) + " is not of the standard alphabet";
    }
  }
  if (padding > 0) {
    // One "=" leaves 2 bits of the last character unused, two leave 4.
    const int last = SextetOf(text[data - 1]);
    const int unused = padding == 1 ? 0x03 : 0x0F;
    if ((last & unused) != 0) return "the character before the padding has non-zero unused bits";
  }
  return {};
}

// The sextet of every byte value, 0xFF for a byte outside the alphabet.
struct SextetTable {
  uint8_t value[256];
  constexpr SextetTable() : value() {
    for (int c = 0; c < 256; ++c) {
      const int sextet = SextetOf(static_cast<char>(c));
      value[c] = sextet < 0 ? uint8_t{0xFF} : static_cast<uint8_t>(sextet);
    }
  }
};
constexpr SextetTable kSextets;

uint8_t Sextet(std::string_view text, std::size_t at) { return kSextets.value[static_cast<uint8_t>(text[at])]; }

// For each place of a character in a group of four, the 24 bits it gives
// the group already shifted into place, and bit 24 for a byte outside the
// alphabet: a full group is the OR of four look-ups, refused when bit 24 is
// set, so each group costs four loads and no per-character shift or test.
struct PlacedSextetTables {
  uint32_t place[4][256];
  constexpr PlacedSextetTables() : place() {
    for (int c = 0; c < 256; ++c) {
      const uint8_t sextet = kSextets.value[c];
      for (int at = 0; at < 4; ++at) {
        place[at][c] = sextet == 0xFF ? (uint32_t{1} << 24) : uint32_t{sextet} << (6 * (3 - at));
      }
    }
  }
};
constexpr PlacedSextetTables kPlaced;

// Decodes a canonical text into bytes in one pass, or gives false for any
// other text, whose reason Refusal then finds. It accepts exactly the texts
// that Refusal passes: a length that is a multiple of 4; "=" only as the
// last one or two characters (padding is read off the end, so any other "="
// falls in a group of four and is outside the alphabet); every other
// character of the alphabet, tested for a group at once (bit 24 of the
// placed look-ups in a full group, the high bit of the table's 0xFF in the
// last); zero unused bits before the padding.
bool DecodeCanonical(std::string_view text, std::string& bytes) {
  const std::size_t size = text.size();
  if (size % 4 != 0) return false;
  if (size == 0) {
    bytes.clear();
    return true;
  }
  const std::size_t padding = text[size - 1] != '=' ? 0 : text[size - 2] == '=' ? 2 : 1;
  const std::size_t fullGroups = size / 4 - (padding > 0 ? 1 : 0);
  bytes.assign(size / 4 * 3 - padding, '\0');
  char* out = bytes.data();
  const auto* in = reinterpret_cast<const uint8_t*>(text.data());
  for (std::size_t g = 0; g < fullGroups; ++g, in += 4, out += 3) {
    const uint32_t group = kPlaced.place[0][in[0]] | kPlaced.place[1][in[1]] | kPlaced.place[2][in[2]] |
                           kPlaced.place[3][in[3]];
    if ((group >> 24) != 0) return false;
    out[0] = static_cast<char>(group >> 16);
    out[1] = static_cast<char>((group >> 8) & 0xFFu);
    out[2] = static_cast<char>(group & 0xFFu);
  }
  if (padding == 0) return true;
  const std::size_t at = size - 4;
  const uint8_t a = Sextet(text, at), b = Sextet(text, at + 1);
  if (((a | b) & 0x80u) != 0) return false;
  if (padding == 2) {
    if ((b & 0x0Fu) != 0) return false;
    *out = static_cast<char>((a << 2) | (b >> 4));
    return true;
  }
  const uint8_t c = Sextet(text, at + 2);
  if ((c & 0x80u) != 0 || (c & 0x03u) != 0) return false;
  *out++ = static_cast<char>((a << 2) | (b >> 4));
  *out = static_cast<char>(((b & 0x0Fu) << 4) | (c >> 2));
  return true;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string text(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  if (!bytes.empty()) {
    nettle_base64_encode_raw(text.data(), bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  }
  return text;
}

std::optional<std::string> TryBase64Decode(std::string_view text, std::string* error) {
  std::string bytes;
  if (DecodeCanonical(text, bytes)) return bytes;
  if (error != nullptr) {
    std::string reason = Refusal(text);
    *error = "Base64: " + (reason.empty() ? std::string("not decodable") : reason);
  }
  return std::nullopt;
}

std::string Base64Decode(std::string_view text) {
  std::string error;
  std::optional<std::string> bytes = TryBase64Decode(text, &error);
  if (!bytes) throw Base64Error(error);
  return std::move(*bytes);
}

}  // namespace Velk::Wire
