#pragma once
// DesCbc: single DES in CBC mode with PKCS#7 fill, on nettle's block cipher.
//
// The key and the initialisation vector are 8 bytes each (DES ignores the
// key's parity bits). Encryption always appends 1 to 8 fill bytes, each the
// fill's length, so the cipher text is a whole number of 8-byte blocks and
// never empty. Decryption is strict: the text must be a non-empty whole
// number of blocks and its last block must end in a well-formed fill (1 to 8
// bytes, all equal to the fill length); otherwise it is refused. A weak DES
// key, or a key or vector of another length, is refused both ways.
//
// DES is long broken: whatever uses this gets obscurity, not secrecy.
// Pure functions; any thread.

#include <optional>
#include <string>
#include <string_view>

namespace Velk::Wire {

inline constexpr std::size_t kDesBlockSize = 8;

// The cipher text, or nothing for a refused key or vector.
std::optional<std::string> DesCbcEncrypt(std::string_view plain, std::string_view key, std::string_view iv);
// The plain text, or nothing for a refused key, vector or cipher text.
std::optional<std::string> DesCbcDecrypt(std::string_view cipher, std::string_view key, std::string_view iv);

}  // namespace Velk::Wire
