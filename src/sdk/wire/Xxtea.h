#pragma once
// Xxtea: the block cipher that the item file is stored under, with the byte
// conventions fixed here (the enciphering tool, tools/encipher, uses the same
// functions):
//
// - The key is the UTF-8 bytes of the key text, cut to 16 bytes or filled
//   with zero bytes up to 16, read as four 32-bit words, little-endian.
// - The plain bytes are filled with zero bytes to a multiple of four, read as
//   little-endian 32-bit words, and followed by one word holding the plain
//   length in bytes, and by a zero word more when that makes only one (the
//   empty text): the cipher needs two words at least, and the length word
//   tells the filling from the text.
// - The words are enciphered with XXTEA (Wheeler and Needham's corrected
//   block TEA, delta 0x9E3779B9, 6 + 52/n rounds) and written back as
//   little-endian bytes; the stored form is Base64 of those bytes.
//
// Deciphering refuses (XxteaError) a text that is not Base64, whose bytes are
// not a whole number of words or fewer than two, or whose length word does
// not fit the words before it, which is what a wrong key gives with near
// certainty.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Velk::Wire {

class XxteaError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

std::string XxteaEncrypt(std::string_view plain, std::string_view keyText);
std::string XxteaDecrypt(std::string_view cipher, std::string_view keyText);
// Base64 of XxteaEncrypt, and its reverse.
std::string XxteaEncryptToBase64(std::string_view plain, std::string_view keyText);
std::string XxteaDecryptBase64(std::string_view text, std::string_view keyText);

}  // namespace Velk::Wire
