// Decimal's text: any bytes either parse or are refused, Parse and TryParse
// agree, and a decimal's text reads back as the same decimal, digits and
// scale unchanged.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "fixedmath/Decimal.h"
#include "fixedmath/Exceptions.h"

namespace {

using FixedMath::Decimal;

void CheckRoundTrip(const Decimal& value) {
  const std::string text = value.ToString();
  Decimal back;
  FUZZ_CHECK(Decimal::TryParse(text, back));
  FUZZ_CHECK(back.MantissaLow() == value.MantissaLow() && back.MantissaHigh() == value.MantissaHigh());
  FUZZ_CHECK(back.Scale() == value.Scale());
  FUZZ_CHECK(back == value);
  FUZZ_CHECK(back.IsNegative() == value.IsNegative() || value.IsZero());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Decimal untouched(7, 0, 1, false);
  Decimal value = untouched;
  const bool parsed = Decimal::TryParse(text, value);
  if (!parsed) FUZZ_CHECK(value.MantissaLow() == 7 && value.Scale() == 1);
  try {
    const Decimal thrown = Decimal::Parse(text);
    FUZZ_CHECK(parsed && thrown == value && thrown.Scale() == value.Scale());
  } catch (const Orvane::FormatException&) {
    FUZZ_CHECK(!parsed);
  } catch (const Orvane::OverflowException&) {
    FUZZ_CHECK(!parsed);
  }
  if (parsed) CheckRoundTrip(value);
  // The first 14 bytes as the parts of a decimal.
  if (size >= 14) {
    uint64_t low = 0;
    uint32_t high = 0;
    std::memcpy(&low, data, sizeof low);
    std::memcpy(&high, data + 8, sizeof high);
    const int scale = data[12] % (Decimal::MaxScale + 1);
    CheckRoundTrip(Decimal(low, high, scale, (data[13] & 1u) != 0));
  }
  return 0;
}
