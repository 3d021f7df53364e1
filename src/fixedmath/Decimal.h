#pragma once
// Decimal: the small base-ten number behind the text form of Fix64.
//
// A sign, a 96-bit unsigned integer mantissa and a scale of 0 to 28; the value
// is mantissa / 10^scale. It is kept to what the fixed-point conversions and
// the text form need: building one from its parts (or from text), reading the
// parts back, its text, equality by value, and one rounding step shared by
// the conversions. There is no general arithmetic.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>

#include "fixedmath/Int128.h"

namespace FixedMath {

class Decimal {
 public:
  static constexpr int MaxScale = 28;

  // Zero.
  constexpr Decimal() = default;
  // (negative ? -1 : 1) * (mantissaHigh * 2^64 + mantissaLow) / 10^scale.
  // A scale outside 0..28 raises ArgumentOutOfRangeException.
  Decimal(uint64_t mantissaLow, uint32_t mantissaHigh, int scale, bool negative);

  uint64_t MantissaLow() const { return low_; }
  uint32_t MantissaHigh() const { return high_; }
  UInt128 Mantissa() const { return (static_cast<UInt128>(high_) << 64) | low_; }
  int Scale() const { return scale_; }
  // The sign bit; a zero may carry it ("-0" parses to a negative zero).
  bool IsNegative() const { return negative_; }
  bool IsZero() const { return low_ == 0 && high_ == 0; }

  // The nearest decimal to (negative ? -1 : 1) * digits / 10^scale: its
  // scale is the largest one, at most min(scale, 28), at which the mantissa
  // rounded to nearest (halves to even) stays below 2^96. A value that fits
  // at its own scale is therefore kept exactly, digits and scale unchanged.
  // `sticky` says that digits is followed by further digits, not all zero,
  // that the caller did not keep: the value is then a little above
  // digits / 10^scale, is never taken exactly at `scale`, and a half at a
  // lower scale rounds up. Returns false, leaving `result` unchanged, when
  // even scale 0 cannot hold the value. A negative scale raises
  // ArgumentOutOfRangeException.
  static bool TryRound(bool negative, UInt128 digits, int64_t scale, bool sticky, Decimal& result);

  // The same value with the trailing zero fraction digits dropped.
  Decimal Normalized() const;

  // '-' for a negative non-zero value, the whole digits, and when the scale
  // is above zero a '.' and exactly scale fraction digits. Never an exponent
  // or a group separator, and always '.' whatever the device's number format.
  std::string ToString() const;

  // Reads an optional '+' or '-', digits, an optional '.' and fraction digits
  // (at least one digit in all; no blanks, exponents or group separators).
  // The decimal keeps the written scale when it fits; a text with more
  // significant digits than a decimal holds, or more than 28 fraction digits,
  // is rounded to nearest, halves to even, by TryRound. Malformed text raises
  // Orvane::FormatException, a value beyond the 96-bit mantissa
  // Orvane::OverflowException. TryParse returns false for both and leaves
  // `result` unchanged.
  static Decimal Parse(std::string_view text);
  static bool TryParse(std::string_view text, Decimal& result);

  // Equal values compare equal whatever their scales (1.5 == 1.50, -0 == 0).
  friend bool operator==(const Decimal& a, const Decimal& b);

 private:
  uint64_t low_ = 0;
  uint32_t high_ = 0;
  int scale_ = 0;
  bool negative_ = false;
};

std::ostream& operator<<(std::ostream& os, const Decimal& value);

}  // namespace FixedMath
