/*
 * Packs bytes into 32-bit words, runs a keyed cipher over the whole word array in place, and
 * unpacks the words again. Encryption puts the text length in the last word before the rounds run,
 * so decryption learns the length only after undoing all of them, and checks it before cutting the
 * text. The Base64 pair wraps these two functions and reports undecodable text as the same error
 * type.
 */
#include "sdk/wire/Xxtea.h"

#include <algorithm>
#include <array>
#include <vector>

#include "sdk/wire/Base64.h"

namespace Velk::Wire {

namespace {

constexpr uint32_t kDelta = 0x9E3779B9u;

std::array<uint32_t, 4> KeyWords(std::string_view keyText) {
  std::array<uint8_t, 16> bytes{};
  for (std::size_t i = 0; i < bytes.size() && i < keyText.size(); ++i) bytes[i] = static_cast<uint8_t>(keyText[i]);
  std::array<uint32_t, 4> words{};
  for (std::size_t w = 0; w < 4; ++w) {
    words[w] = static_cast<uint32_t>(bytes[4 * w]) | static_cast<uint32_t>(bytes[4 * w + 1]) << 8 |
               static_cast<uint32_t>(bytes[4 * w + 2]) << 16 | static_cast<uint32_t>(bytes[4 * w + 3]) << 24;
  }
  return words;
}

// Encipher adds this value and Decipher subtracts it, so both must reach it with the same sum,
// neighbours and p for a given word. The key index (p & 3) ^ e stays within 0 to 3.
uint32_t Mix(uint32_t sum, uint32_t y, uint32_t z, std::size_t p, uint32_t e, const std::array<uint32_t, 4>& k) {
  return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

void Encipher(std::vector<uint32_t>& v, const std::array<uint32_t, 4>& k) {
  const std::size_t n = v.size();
  // Shorter arrays get more rounds: 2 words give 6 + 26 = 32, and more than 52 words give 6. The
  // array must not be empty, as n divides here.
  uint32_t rounds = static_cast<uint32_t>(6 + 52 / n);
  uint32_t sum = 0;
  uint32_t z = v[n - 1];
  while (rounds-- > 0) {
    sum += kDelta;
    const uint32_t e = (sum >> 2) & 3;
    for (std::size_t p = 0; p < n; ++p) {
      // For the last word this wraps to v[0], which this round has already changed; Decipher
      // depends on that order.
      const uint32_t y = v[(p + 1) % n];
      z = v[p] += Mix(sum, y, z, p, e, k);
    }
  }
}

void Decipher(std::vector<uint32_t>& v, const std::array<uint32_t, 4>& k) {
  const std::size_t n = v.size();
  const uint32_t rounds = static_cast<uint32_t>(6 + 52 / n);
  // The sum Encipher ended on, modulo 2^32, since the rounds are undone last to first.
  uint32_t sum = rounds * kDelta;
  uint32_t y = v[0];
  for (uint32_t r = 0; r < rounds; ++r) {
    const uint32_t e = (sum >> 2) & 3;
    // Going down, v[p + 1] is already restored while v[p - 1] is still enciphered, just as
    // Encipher saw them when it changed v[p].
    for (std::size_t p = n; p-- > 0;) {
      const uint32_t z = v[(p + n - 1) % n];
      y = v[p] -= Mix(sum, y, z, p, e, k);
    }
    sum -= kDelta;
  }
}

// The words of a plain text of n bytes: its filled words and the length
// word, two at least.
std::size_t WordCount(std::size_t n) { return std::max<std::size_t>(2, (n + 3) / 4 + 1); }

}  // namespace

std::string XxteaEncrypt(std::string_view plain, std::string_view keyText) {
  // Keeps the byte count within what the 32-bit length word can hold.
  if (plain.size() > 0xFFFFFFFFu - 8) throw XxteaError("xxtea: text too long");
  std::vector<uint32_t> words(WordCount(plain.size()), 0u);
  for (std::size_t i = 0; i < plain.size(); ++i) {
    words[i / 4] |= static_cast<uint32_t>(static_cast<uint8_t>(plain[i])) << (8 * (i % 4));
  }
  words.back() = static_cast<uint32_t>(plain.size());
  Encipher(words, KeyWords(keyText));
  std::string bytes(4 * words.size(), '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(words[i / 4] >> (8 * (i % 4)));
  return bytes;
}

std::string XxteaDecrypt(std::string_view cipher, std::string_view keyText) {
  if (cipher.size() % 4 != 0 || cipher.size() < 8) {
    throw XxteaError("xxtea: " + std::to_string(cipher.size()) + " bytes are not two or more whole words");
  }
  std::vector<uint32_t> words(cipher.size() / 4, 0u);
  for (std::size_t i = 0; i < cipher.size(); ++i) {
    words[i / 4] |= static_cast<uint32_t>(static_cast<uint8_t>(cipher[i])) << (8 * (i % 4));
  }
  Decipher(words, KeyWords(keyText));
  const std::size_t length = words.back();
  // Three words stand for 5 to 8 text bytes, so a length of 4 or 9 is refused. The first test also
  // keeps the n + 3 in WordCount from wrapping where size_t has 32 bits.
  if (length > 4 * (words.size() - 1) || WordCount(length) != words.size()) {
    throw XxteaError("xxtea: the length word does not fit (wrong key?)");
  }
  std::string plain(length, '\0');
  for (std::size_t i = 0; i < length; ++i) plain[i] = static_cast<char>(words[i / 4] >> (8 * (i % 4)));
  return plain;
}

std::string XxteaEncryptToBase64(std::string_view plain, std::string_view keyText) {
  return Base64Encode(XxteaEncrypt(plain, keyText));
}

std::string XxteaDecryptBase64(std::string_view text, std::string_view keyText) {
  std::string error;
  const std::optional<std::string> bytes = TryBase64Decode(text, &error);
  if (!bytes) throw XxteaError("xxtea: not Base64: " + error);
  return XxteaDecrypt(*bytes, keyText);
}

}  // namespace Velk::Wire
