// The partners' settings reader on any bytes: it never fails, the default
// section always exists, no key is empty or holds a "=" or a line break, no
// value holds a line break, and writing the sections back out as headers and
// settings reads back as the same sections.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "sdk/LoginConfig.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const Velk::LoginConfig::Sections sections = Velk::LoginConfig::Parse(input);
  FUZZ_CHECK(sections.count(std::string(Velk::LoginConfig::kDefaultSection)) == 1);

  std::string written;
  for (const auto& [name, settings] : sections) {
    FUZZ_CHECK(name.find_first_of("\r\n") == std::string::npos);
    written += "[" + name + "]\n";
    for (const auto& [key, value] : settings) {
      FUZZ_CHECK(!key.empty());
      FUZZ_CHECK(key.find_first_of("=\r\n") == std::string::npos);
      FUZZ_CHECK(value.find_first_of("\r\n") == std::string::npos);
      written += key + "=" + value + "\n";
    }
  }
  FUZZ_CHECK(Velk::LoginConfig::Parse(written) == sections);
  return 0;
}
