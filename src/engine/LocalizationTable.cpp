/*
 * Builds a table from a JSON file and serves its texts by key. Load reads the whole file and hands
 * it to Parse, and every fault of either leaves through Malformed as one exception type. The
 * game's table is a single static object that SetCurrent overwrites.
 */
#include "engine/LocalizationTable.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

#include "engine/Log.h"
#include "fixedmath/Exceptions.h"

namespace Engine {

namespace {

LocalizationTable& CurrentTable() {
  static LocalizationTable table;
  return table;
}

[[noreturn]] void Malformed(std::string_view source, const std::string& fault) {
  throw Orvane::FormatException("Malformed localisation file '" + std::string(source) + "': " + fault);
}

}  // namespace

LocalizationTable LocalizationTable::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Malformed(file.string(), "it cannot be read");
  std::ostringstream text;
  // An empty file leaves the text empty, which Parse then rejects as not being JSON.
  text << in.rdbuf();
  if (in.bad()) Malformed(file.string(), "it cannot be read");
  return Parse(text.str(), file.string());
}

LocalizationTable LocalizationTable::Parse(std::string_view json, std::string_view source) {
  nlohmann::json document;
  try {
    document = nlohmann::json::parse(json.begin(), json.end());
  } catch (const nlohmann::json::parse_error& e) {
    Malformed(source, e.what());
  }
  if (!document.is_object()) Malformed(source, "it is not an object of keys and texts");
  LocalizationTable table;
  // Fills a local table, so a bad value halfway through throws before the caller receives
  // anything.
  for (const auto& [key, value] : document.items()) {
    if (!value.is_string()) Malformed(source, "the value of '" + key + "' is not a text");
    table.texts_.emplace(key, value.get<std::string>());
  }
  return table;
}

std::filesystem::path LocalizationTable::LanguageFile(const std::filesystem::path& assets, std::string_view language) {
  return assets / "localization" / (std::string(language) + ".json");
}

std::string LocalizationTable::Text(std::string_view key) const {
  if (auto found = texts_.find(key); found != texts_.end()) return found->second;
  // warned_ is mutable so that this const lookup can remember the keys it has already reported.
  if (warned_.find(key) == warned_.end()) {
    warned_.emplace(key);
    Log::Warning("Missing localisation key '" + std::string(key) + "'");
  }
  return std::string(key);
}

// The assignment replaces warned_ as well, so a key missing from the new table is reported afresh.
// References from Current stay valid and then read the new texts.
void LocalizationTable::SetCurrent(LocalizationTable table) { CurrentTable() = std::move(table); }

const LocalizationTable& LocalizationTable::Current() { return CurrentTable(); }

}  // namespace Engine
