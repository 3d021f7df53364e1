#pragma once
// ItemListLoader: the item list of "ItemList.cfg" among the app's packaged
// files, stored enciphered (Wire::XxteaDecryptBase64 of the file's text)
// under a key. An empty key selects kDefaultKey, our built-in key of 14 ASCII
// characters; the settings asset can give another one later. No item file
// ships with the game: tools/encipher makes one.
//
// The deciphered text is a JSON object whose "ItemList" array holds objects
// with "ItemCode" (int), "ItemType" (int) and "ItemName" (text). Decode
// clears the map, then fills it in the array's order, keyed by the item
// code; any failure raises std::runtime_error with the reason and leaves the
// map as far as it got. Load logs a failure (a missing file included) as the
// error "loadBackendCodeMapping failed: " + the reason.

#include <cstdint>
#include <filesystem>
#include <map>
#include <string_view>

#include "sdk/BackendItem.h"

namespace Velk {

class ItemListLoader {
 public:
  static constexpr std::string_view kFileName = "ItemList.cfg";
  static constexpr std::string_view kDefaultKey = "k8Rz3Qv7Lm2Xw9";

  ItemListLoader() = delete;

  static void Decode(std::string_view fileText, std::string_view key, std::map<int32_t, BackendItem>& items);
  // Reads the file (default: the packaged assets' "ItemList.cfg"); true when
  // it filled the map.
  static bool Load(std::map<int32_t, BackendItem>& items, std::string_view key = {},
                   const std::filesystem::path& file = {});
};

}  // namespace Velk
