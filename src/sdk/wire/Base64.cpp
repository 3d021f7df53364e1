#include "sdk/wire/Base64.h"

#include <nettle/base64.h>

#include <cstdint>
#include <cstdio>

namespace Velk::Wire {

namespace {

// The 6-bit value of a character of the standard alphabet, or -1.
int SextetOf(char c) {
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

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string text(BASE64_ENCODE_RAW_LENGTH(bytes.size()), '\0');
  if (!bytes.empty()) {
    nettle_base64_encode_raw(text.data(), bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()));
  }
  return text;
}

std::optional<std::string> TryBase64Decode(std::string_view text, std::string* error) {
  std::string reason = Refusal(text);
  std::string bytes(BASE64_DECODE_LENGTH(text.size()), '\0');
  if (reason.empty() && !text.empty()) {
    base64_decode_ctx ctx;
    nettle_base64_decode_init(&ctx);
    std::size_t length = bytes.size();
    if (nettle_base64_decode_update(&ctx, &length, reinterpret_cast<uint8_t*>(bytes.data()), text.size(),
                                    text.data()) != 1 ||
        nettle_base64_decode_final(&ctx) != 1) {
      reason = "not decodable";
    }
    bytes.resize(length);
  } else {
    bytes.clear();
  }
  if (!reason.empty()) {
    if (error != nullptr) *error = "Base64: " + reason;
    return std::nullopt;
  }
  return bytes;
}

std::string Base64Decode(std::string_view text) {
  std::string error;
  std::optional<std::string> bytes = TryBase64Decode(text, &error);
  if (!bytes) throw Base64Error(error);
  return std::move(*bytes);
}

}  // namespace Velk::Wire
