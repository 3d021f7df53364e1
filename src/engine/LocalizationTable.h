#pragma once
// LocalizationTable: the texts of one language, looked up by key.
//
// A language's texts are one JSON file, an object whose members are the
// keys and whose values are the texts (strings), by convention
// <assets>/localization/<language>.json. A file that cannot be read, is not
// JSON, is not an object or holds a value that is not a string raises
// FormatException naming the file and the fault; nothing of it is kept, so
// a table is either the whole file or not made at all.
//
// Looking up a key that the table lacks gives the key itself, and logs the
// warning "Missing localisation key '<key>'" the first time that key is
// asked for. The game reads the current table (SetCurrent, Current), which
// is empty until one is set. Main thread only.

#include <cstddef>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace Engine {

class LocalizationTable {
 public:
  LocalizationTable() = default;

  // The table of a file (see above).
  static LocalizationTable Load(const std::filesystem::path& file);
  // The table of JSON text; source names it in errors.
  static LocalizationTable Parse(std::string_view json, std::string_view source);
  // <assets>/localization/<language>.json
  static std::filesystem::path LanguageFile(const std::filesystem::path& assets, std::string_view language);

  // The text of key, or the key itself when the table lacks it.
  std::string Text(std::string_view key) const;
  bool Contains(std::string_view key) const { return texts_.find(key) != texts_.end(); }
  std::size_t Size() const { return texts_.size(); }
  const std::map<std::string, std::string, std::less<>>& Texts() const { return texts_; }

  // The table the game reads; replaced as a whole.
  static void SetCurrent(LocalizationTable table);
  static const LocalizationTable& Current();

 private:
  std::map<std::string, std::string, std::less<>> texts_;
  mutable std::set<std::string, std::less<>> warned_;
};

}  // namespace Engine
