// The decimal conversions of Fix64 and its text form.
//
// The text is what peers exchange for impulses and positions, so it is
// written and read in one fixed form whatever the device's number format:
// an optional '-', the whole digits, and a '.' with the fraction digits.
//
// Loss on a round trip. ToString rounds the exact value (up to 32 fraction
// digits) to at most 28 fraction digits, and to fewer for large values so the
// mantissa stays below 2^96 (19 at least). Parse truncates the product with
// 2^32 toward zero. A text rounded toward zero therefore reads back one raw
// unit toward zero (raw 0x55555555 gives "0.333333333255723118782043457",
// which reads back as raw 0x55555554; Epsilon reads back as Zero); a text
// rounded away from zero reads back exactly. The rounding error of the text
// is below 2^32 * 0.5e-19 (about 2.2e-10) of a raw unit, so no other loss is
// possible: Parse(x.ToString()) is x or x moved one raw unit toward zero.

#include <cstdint>
#include <ostream>

#include "fixedmath/Decimal.h"
#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Int128.h"

namespace FixedMath {

namespace {

constexpr UInt128 kMantissaLimit = static_cast<UInt128>(1) << 96;
constexpr UInt128 kMagnitudeOfMin = static_cast<UInt128>(1) << 63;

// The decimal times 2^32 in decimal arithmetic (a product too long for a
// decimal rounded to nearest, halves to even), truncated toward zero.
// False when the result is outside the raw range.
bool TryDecimalToRaw(const Decimal& value, int64_t& raw) {
  Decimal product;
  // mantissa < 2^96, so the exact product of the mantissas fits 128 bits.
  if (!Decimal::TryRound(value.IsNegative(), value.Mantissa() << 32, value.Scale(), false, product)) return false;
  UInt128 whole = product.Mantissa();
  for (int i = 0; i < product.Scale(); ++i) whole /= 10;
  if (product.IsNegative()) {
    if (whole > kMagnitudeOfMin) return false;
    raw = static_cast<int64_t>(~static_cast<uint64_t>(whole) + 1u);
  } else {
    if (whole >= kMagnitudeOfMin) return false;
    raw = static_cast<int64_t>(whole);
  }
  return true;
}

}  // namespace

Fix64::Fix64(const Decimal& value) {
  if (!TryDecimalToRaw(value, rawValue)) throw Orvane::OverflowException();
}

// raw / 2^32 in decimal arithmetic: exact when it fits (at most 28 fraction
// digits and a mantissa below 2^96), otherwise rounded, halves to even, at the
// largest scale up to 28 that keeps the mantissa below 2^96; trailing zero
// fraction digits are then dropped.
Fix64::operator Decimal() const {
  const bool negative = rawValue < 0;
  // |raw| as unsigned: |MinValue| is 2^63.
  const uint64_t magnitude = negative ? ~static_cast<uint64_t>(rawValue) + 1u : static_cast<uint64_t>(rawValue);
  // value * 10^s = magnitude * 5^s / 2^(32 - s).
  UInt128 powerOfFive = 1;
  for (int i = 0; i < Decimal::MaxScale; ++i) powerOfFive *= 5;
  for (int s = Decimal::MaxScale; s >= 0; --s, powerOfFive /= 5) {
    // A product beyond 128 bits gives a mantissa of at least 2^96.
    if (magnitude > ~static_cast<UInt128>(0) / powerOfFive) continue;
    const UInt128 scaled = magnitude * powerOfFive;
    const int shift = 32 - s;
    UInt128 mantissa = scaled >> shift;
    const UInt128 remainder = scaled & ((static_cast<UInt128>(1) << shift) - 1);
    const UInt128 half = static_cast<UInt128>(1) << (shift - 1);
    if (remainder > half || (remainder == half && (mantissa & 1) != 0)) ++mantissa;
    if (mantissa < kMantissaLimit) {
      return Decimal(static_cast<uint64_t>(mantissa), static_cast<uint32_t>(mantissa >> 64), s, negative).Normalized();
    }
  }
  // Unreachable: at scale 0 the mantissa is below 2^31.
  return Decimal();
}

const Decimal& Fix64::Precision() {
  static const Decimal precision = static_cast<Decimal>(Epsilon);
  return precision;
}

// The text of the decimal conversion, e.g. "0.5", "-2147483648",
// "2147483647.9999999997671693563". See the note on round-trip loss above.
std::string Fix64::ToString() const { return static_cast<Decimal>(*this).ToString(); }

// The text read as a decimal, then converted by the decimal constructor. A
// text written by ToString reads back as the same value or one raw unit
// toward zero (see above).
Fix64 Fix64::Parse(std::string_view text) { return Fix64(Decimal::Parse(text)); }

bool Fix64::TryParse(std::string_view text, Fix64& result) {
  Decimal value;
  int64_t raw = 0;
  if (!Decimal::TryParse(text, value) || !TryDecimalToRaw(value, raw)) return false;
  result = FromRaw(raw);
  return true;
}

std::ostream& operator<<(std::ostream& os, Fix64 value) { return os << value.ToString(); }

}  // namespace FixedMath
