// The item-list decoder on any file text, and on any JSON text stored under
// the default key: it fills the map or refuses with std::runtime_error, and
// every item it keeps is keyed by its own code.

#include <cstddef>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string_view>

#include "FuzzCheck.h"
#include "sdk/ItemListLoader.h"
#include "sdk/wire/Xxtea.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::map<int32_t, Velk::BackendItem> items;
  for (const std::string& file :
       {std::string(input), Velk::Wire::XxteaEncryptToBase64(input, Velk::ItemListLoader::kDefaultKey)}) {
    try {
      Velk::ItemListLoader::Decode(file, "", items);
    } catch (const std::runtime_error&) {
    }
    for (const auto& [code, item] : items) FUZZ_CHECK(item.id == code);
  }
  return 0;
}
