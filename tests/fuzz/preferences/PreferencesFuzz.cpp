// The preferences file: any bytes as the file load, save and load again to
// the same contents (nothing lost or changed by a round trip), every save
// succeeds, and any bytes set as a key and a string value, and any float,
// read back unchanged after a save and a load.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "FuzzDataHome.h"
#include "engine/PreferenceStore.h"

namespace {

std::filesystem::path file;

std::string ReadAll() {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  file = FuzzSupport::MakeDataHome() / "preferences.json";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string first;
  {
    Engine::PreferenceStore store(file);
    FUZZ_CHECK(store.Save());
    first = ReadAll();
  }
  const std::string key = "fuzz:" + std::string(bytes.substr(0, size / 2));
  const std::string value(bytes.substr(size / 2));
  float number = 0.0f;
  if (size >= 4) std::memcpy(&number, data, sizeof number);
  {
    Engine::PreferenceStore store(file);
    FUZZ_CHECK(store.Save());
    FUZZ_CHECK(ReadAll() == first);
    store.SetString(key, value);
    store.SetFloat("fuzz float", number);
    FUZZ_CHECK(store.Save());
  }
  Engine::PreferenceStore store(file);
  FUZZ_CHECK(store.GetString(key, "missing") == value);
  FUZZ_CHECK(store.HasKey("fuzz float"));
  const float back = store.GetFloat("fuzz float", 1.0f);
  if (std::isnan(number)) {
    FUZZ_CHECK(std::isnan(back));
  } else {
    FUZZ_CHECK(back == number && std::signbit(back) == std::signbit(number));
  }
  return 0;
}
