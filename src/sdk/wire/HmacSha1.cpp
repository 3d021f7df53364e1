/*
 * Computes HMAC-SHA1 signatures as hexadecimal text, and checks and compares such texts. The
 * functions keep no state between calls.
 */
#include "sdk/wire/HmacSha1.h"

#include <nettle/hmac.h>

#include <cstdint>

namespace Velk::Wire {

std::string HmacSha1Hex(std::string_view key, std::string_view data) {
  hmac_sha1_ctx ctx;
  hmac_sha1_set_key(&ctx, key.size(), reinterpret_cast<const uint8_t*>(key.data()));
  hmac_sha1_update(&ctx, data.size(), reinterpret_cast<const uint8_t*>(data.data()));
  uint8_t digest[SHA1_DIGEST_SIZE];
  hmac_sha1_digest(&ctx, SHA1_DIGEST_SIZE, digest);
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * SHA1_DIGEST_SIZE);
  for (uint8_t byte : digest) {
    // The high half goes first, so byte 0x0A gives "0a" and the length stays at two digits a byte.
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 0x0F];
  }
  return hex;
}

bool IsSignatureText(std::string_view text) {
  if (text.size() != 2 * SHA1_DIGEST_SIZE) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool ConstantTimeEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned difference = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Differences are gathered with OR and tested only after the loop; an early return would make
    // the time depend on where the texts first differ.
    difference |= static_cast<unsigned>(static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i]));
  }
  return difference == 0;
}

}  // namespace Velk::Wire
