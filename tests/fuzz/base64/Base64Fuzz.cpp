// The Base64 decoder on any text: a text it accepts is exactly the encoding
// of what it decodes to, a refusal comes with a reason, and any bytes
// encoded decode back to themselves.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "sdk/wire/Base64.h"

using namespace Velk::Wire;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  std::string error;
  const std::optional<std::string> bytes = TryBase64Decode(input, &error);
  if (bytes) {
    FUZZ_CHECK(Base64Encode(*bytes) == input);
    FUZZ_CHECK(bytes->size() == input.size() / 4 * 3 - (input.size() - input.find_last_not_of('=') - 1) ||
               input.empty());
  } else {
    FUZZ_CHECK(!error.empty());
  }
  const std::string text = Base64Encode(input);
  FUZZ_CHECK(text.size() % 4 == 0);
  const std::optional<std::string> back = TryBase64Decode(text);
  FUZZ_CHECK(back.has_value() && *back == input);
  return 0;
}
