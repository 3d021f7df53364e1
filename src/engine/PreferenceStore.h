#pragma once
// PreferenceStore: key-value preferences held in memory and kept in one JSON
// file. Each key holds one value, a string, a 32-bit integer or a float;
// reading a key as another type gives the default. Keys and strings are any
// byte strings, floats any float (infinities and NaN included).
//
// The file holds one JSON object, key -> [type, value]:
//   ["int", n]          n a JSON integer
//   ["float", x]        x a JSON number, or the text "inf", "-inf" or "nan"
//   ["string", s]       s the text, when it is valid UTF-8
//   ["bytes", h]        a string that is not valid UTF-8: h holds two
//                       lower-case hexadecimal digits per byte
// A key that is not valid UTF-8, or that begins with the byte 0, is written
// as the character U+0000 followed by two lower-case hexadecimal digits per
// byte of the key; a file key that begins with U+0000 is read back that way.
// JSON text must be UTF-8, and these forms keep every byte string whole
// through a save and a load. A number beyond the float range reads as the
// float it rounds to (an infinity far beyond).
//
// An entry of the file that this reader does not understand (another type, a
// value out of range) is logged, kept as it was and written back by the next
// save unless the key is set or deleted meanwhile, so no key is ever dropped
// unseen. A file that cannot be read as a whole is logged and copied aside to
// "<file>.unreadable" before the store starts empty.
//
// Save writes a temporary file of a name of its own in the same folder,
// flushes it to the disk, renames it over the old file and flushes the
// folder, so that a crash or a kill during a save leaves either the old or
// the new contents, never a mix, and several processes saving the same file
// at once each leave a whole file. Save never throws.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace Engine {

class PreferenceStore {
 public:
  // Reads the file when it exists; an unreadable or malformed file is logged
  // and the store starts empty.
  explicit PreferenceStore(std::filesystem::path file);

  const std::filesystem::path& File() const { return file_; }

  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  void SetString(std::string_view key, std::string_view value);
  void SetInt(std::string_view key, int32_t value);
  void SetFloat(std::string_view key, float value);
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes the values to the file; false (with an error in the log) when it
  // cannot be written, in which case the file keeps its previous contents.
  bool Save() const;

  // Whether the bytes are valid UTF-8 (no overlong forms, no surrogates,
  // nothing beyond U+10FFFF).
  static bool IsValidUtf8(std::string_view text);

 private:
  using Value = std::variant<int32_t, float, std::string>;
  template <class T>
  const T* Find(std::string_view key) const;
  void Forget(std::string_view key);

  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> values_;
  // Entries of the file this reader does not understand, kept for the save:
  // key -> (the key as the file writes it, the entry's JSON text).
  std::map<std::string, std::pair<std::string, std::string>, std::less<>> kept_;
};

}  // namespace Engine
