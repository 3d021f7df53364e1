// Fix64's text: any bytes either parse or are refused, Parse and TryParse
// agree, and a value's text reads back as the value or one raw unit toward
// zero (the text is rounded to 28 fraction digits).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64.h"

namespace {

using FixedMath::Fix64;

void CheckRoundTrip(Fix64 value) {
  const std::string text = value.ToString();
  Fix64 back;
  FUZZ_CHECK(Fix64::TryParse(text, back));
  FUZZ_CHECK(back == value || back.RawValue() == value.RawValue() - Fix64::Sign(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Fix64 value = Fix64::One;
  const bool parsed = Fix64::TryParse(text, value);
  if (!parsed) FUZZ_CHECK(value == Fix64::One);  // left untouched
  try {
    const Fix64 thrown = Fix64::Parse(text);
    FUZZ_CHECK(parsed && thrown == value);
  } catch (const Orvane::FormatException&) {
    FUZZ_CHECK(!parsed);
  } catch (const Orvane::OverflowException&) {
    FUZZ_CHECK(!parsed);
  }
  if (parsed) CheckRoundTrip(value);
  // The first eight bytes as a raw value.
  if (size >= 8) {
    int64_t raw = 0;
    std::memcpy(&raw, data, sizeof raw);
    CheckRoundTrip(Fix64::FromRaw(raw));
  }
  return 0;
}
