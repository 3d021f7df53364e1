#pragma once
// DeviceIdentityFile: the device's platform UUID kept in a file outside the
// game's own data folder, so that removing the game's data (or reinstalling
// it) does not lose the device's identity.
//
// The file is one serialised string (Wire::NrbfString); the string is the
// Base64 text of the UUID's UTF-8 bytes enciphered with DES-CBC and PKCS#7
// fill (Wire::DesCbc), the key and the vector both the 8 ASCII bytes of the
// cipher key. An empty UUID is kept as the empty string. The cipher only
// obscures the file: a key built into every copy of the program keeps
// nothing secret.
//
// Read gives the UUID, or nothing for a missing, unreadable, oversized or
// damaged file, a key that does not decipher it, or an empty UUID; the
// reason goes nowhere, since a caller takes the identity from its next
// source. Write replaces the file whole: a temporary file beside it,
// readable and writable by its owner only, renamed over it, so that a
// failed write leaves the previous file. Only absolute paths are used: a
// relative one would depend on the working directory, and is refused both
// ways. Main thread only.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Velk {

class DeviceIdentityFile {
 public:
  // Larger files are not read.
  static constexpr std::size_t kMaxBytes = 64 * 1024;

  DeviceIdentityFile() = delete;

  // The file's bytes for the UUID; nothing for a key that is refused.
  static std::optional<std::string> Format(std::string_view uuid, std::string_view key);
  // The UUID of the file's bytes (the empty text for an empty string);
  // nothing for damaged bytes or a key that does not fit.
  static std::optional<std::string> Parse(std::string_view bytes, std::string_view key);
  // The Base64 text of the enciphered UUID, and back.
  static std::optional<std::string> EncodeText(std::string_view uuid, std::string_view key);
  static std::optional<std::string> DecodeText(std::string_view text, std::string_view key);

  static std::optional<std::string> Read(const std::filesystem::path& path, std::string_view key);
  // True when the file now holds the UUID.
  static bool Write(const std::filesystem::path& path, std::string_view uuid, std::string_view key);
};

}  // namespace Velk
