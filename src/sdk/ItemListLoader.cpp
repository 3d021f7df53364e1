/*
 * Deciphers the packaged item list, checks its JSON and fills a map from item code to row. Load
 * finds and reads the file, then leaves the work to Decode, which reports trouble by throwing;
 * Load turns that into a log line and false. The caller owns the map, and rows go into it one at a
 * time as they are checked.
 */
#include "sdk/ItemListLoader.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/Application.h"
#include "sdk/VelkDebug.h"
#include "sdk/wire/Json.h"
#include "sdk/wire/Xxtea.h"

namespace Velk {

void ItemListLoader::Decode(std::string_view fileText, std::string_view key, std::map<int32_t, BackendItem>& items) {
  items.clear();
  // The file may end in a line break; Base64 has none inside.
  while (!fileText.empty() && (fileText.back() == '\n' || fileText.back() == '\r')) fileText.remove_suffix(1);
  const std::string plain = Wire::XxteaDecryptBase64(fileText, key.empty() ? kDefaultKey : key);
  const std::optional<Wire::Json> document = Wire::ParseJson(plain);
  if (!document || !document->is_object()) throw std::runtime_error("the item list is not a JSON object");
  const auto list = document->find("ItemList");
  if (list == document->end() || !list->is_array()) throw std::runtime_error("the item list has no ItemList array");
  for (const Wire::Json& row : *list) {
    if (!row.is_object()) throw std::runtime_error("an item is not an object");
    const auto code = row.find("ItemCode");
    const auto type = row.find("ItemType");
    const auto name = row.find("ItemName");
    // Types are checked before get is called, since get would convert some mismatches: a code
    // written as 3.0 is refused here, not cut to 3.
    if (code == row.end() || !code->is_number_integer() || type == row.end() || !type->is_number_integer() ||
        name == row.end() || !name->is_string()) {
      throw std::runtime_error("an item lacks ItemCode, ItemType or ItemName");
    }
    const int64_t id = code->get<int64_t>();
    const int64_t kind = type->get<int64_t>();
    // The numbers are held in 64 bits until this check, so that 2147483648 is refused instead of
    // wrapping to -2147483648.
    if (id < INT32_MIN || id > INT32_MAX || kind < INT32_MIN || kind > INT32_MAX) {
      throw std::runtime_error("an item code or type is out of range");
    }
    // When two rows share a code, the later one replaces the earlier.
    items[static_cast<int32_t>(id)] = {static_cast<int32_t>(id), static_cast<int32_t>(kind), name->get<std::string>()};
  }
}

bool ItemListLoader::Load(std::map<int32_t, BackendItem>& items, std::string_view key,
                          const std::filesystem::path& file) {
  const std::filesystem::path path = file.empty() ? Engine::Application::AssetsPath() / kFileName : file;
  try {
    std::ifstream in(path, std::ios::binary);
    // This failure comes before Decode has cleared the map, so the map keeps what it held before
    // the call.
    if (!in) throw std::runtime_error("cannot read " + path.filename().string());
    std::ostringstream text;
    text << in.rdbuf();
    Decode(text.str(), key, items);
    return true;
  } catch (const std::exception& e) {
    // After a failure inside Decode, the rows already stored stay in the map: false does not mean
    // an empty map.
    VelkDebug::LogError(std::string("loadBackendCodeMapping failed: ") + e.what());
    return false;
  }
}

}  // namespace Velk
