/*
 * Enciphers and deciphers byte strings with DES, chaining the blocks here and leaving only the
 * single-block cipher to nettle. Both directions pass through Schedule first, then walk the text
 * in 8-byte steps with a chain buffer that starts as the vector. Refused input gives nothing
 * rather than an exception.
 */
#include "sdk/wire/DesCbc.h"

#include <nettle/des.h>

#include <cstdint>

namespace Velk::Wire {

namespace {

const uint8_t* Bytes(std::string_view text) { return reinterpret_cast<const uint8_t*>(text.data()); }

// The cipher's schedule, or false for a refused key or vector.
bool Schedule(des_ctx& ctx, std::string_view key, std::string_view iv) {
  // The lengths are checked first because nettle reads a fixed 8 key bytes; des_set_key then
  // reports a weak key by not returning 1.
  if (key.size() != DES_KEY_SIZE || iv.size() != kDesBlockSize) return false;
  return des_set_key(&ctx, Bytes(key)) == 1;
}

}  // namespace

// CBC by hand, one block at a time: each plain block is XORed with the
// previous cipher block (the vector for the first) before it is enciphered.
std::optional<std::string> DesCbcEncrypt(std::string_view plain, std::string_view key, std::string_view iv) {
  des_ctx ctx;
  if (!Schedule(ctx, key, iv)) return std::nullopt;
  // 13 bytes get 3 fill bytes, 16 get 8: a whole last block still gains a full block, so
  // decryption always finds a fill.
  const std::size_t fill = kDesBlockSize - plain.size() % kDesBlockSize;
  std::string padded(plain);
  padded.append(fill, static_cast<char>(fill));
  std::string out(padded.size(), '\0');
  uint8_t chain[kDesBlockSize];
  for (std::size_t i = 0; i < kDesBlockSize; ++i) chain[i] = static_cast<uint8_t>(iv[i]);
  for (std::size_t at = 0; at < padded.size(); at += kDesBlockSize) {
    uint8_t block[kDesBlockSize];
    for (std::size_t i = 0; i < kDesBlockSize; ++i) block[i] = static_cast<uint8_t>(padded[at + i]) ^ chain[i];
    // The cipher block is written into chain itself, ready for the next round's XOR.
    des_encrypt(&ctx, kDesBlockSize, chain, block);
    for (std::size_t i = 0; i < kDesBlockSize; ++i) out[at + i] = static_cast<char>(chain[i]);
  }
  return out;
}

std::optional<std::string> DesCbcDecrypt(std::string_view cipher, std::string_view key, std::string_view iv) {
  des_ctx ctx;
  if (!Schedule(ctx, key, iv)) return std::nullopt;
  if (cipher.empty() || cipher.size() % kDesBlockSize != 0) return std::nullopt;
  std::string out(cipher.size(), '\0');
  uint8_t chain[kDesBlockSize];
  for (std::size_t i = 0; i < kDesBlockSize; ++i) chain[i] = static_cast<uint8_t>(iv[i]);
  for (std::size_t at = 0; at < cipher.size(); at += kDesBlockSize) {
    uint8_t block[kDesBlockSize];
    des_decrypt(&ctx, kDesBlockSize, block, Bytes(cipher.substr(at, kDesBlockSize)));
    for (std::size_t i = 0; i < kDesBlockSize; ++i) {
      out[at + i] = static_cast<char>(block[i] ^ chain[i]);
      // The chain takes the cipher byte, not the plain one, after the old value has been used.
      chain[i] = static_cast<uint8_t>(cipher[at + i]);
    }
  }
  // The empty text was refused above, so a last byte exists. A last byte of 3 demands three bytes
  // of 3.
  const auto fill = static_cast<uint8_t>(out.back());
  if (fill == 0 || fill > kDesBlockSize) return std::nullopt;
  for (std::size_t i = out.size() - fill; i < out.size(); ++i) {
    if (static_cast<uint8_t>(out[i]) != fill) return std::nullopt;
  }
  out.resize(out.size() - fill);
  return out;
}

}  // namespace Velk::Wire
