// The analytics queue's readers of its stored texts, fed the texts directly:
// the index text gives text keys only, and a record text gives a record
// whose data is an object or nothing. The input is split at its first zero
// byte into an index text and a record text.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "sdk/VelkLog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view index = input.substr(0, split);
  const std::string_view record = split == std::string_view::npos ? std::string_view() : input.substr(split + 1);
  const auto keys = Velk::VelkLog::ParseIndex(index);
  FUZZ_CHECK(keys.size() <= index.size());
  for (const std::string_view text : {index, record}) {
    if (const auto parsed = Velk::VelkLog::ParseRecord(text)) FUZZ_CHECK(parsed->logData.is_object());
  }
  return 0;
}
