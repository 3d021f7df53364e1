#pragma once
// PreferenceStore: key-value preferences held in memory and kept in one JSON
// file. Each key holds one value, a string, a 32-bit integer or a float;
// reading a key as another type gives the default.
//
// Save writes a temporary file in the same folder, flushes it to the disk and
// renames it over the old file, so that a crash or a kill during a save
// leaves either the old or the new contents, never a mix.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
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

 private:
  using Value = std::variant<int32_t, float, std::string>;
  template <class T>
  const T* Find(std::string_view key) const;

  std::filesystem::path file_;
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace Engine
