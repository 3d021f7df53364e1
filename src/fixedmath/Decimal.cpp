#include "fixedmath/Decimal.h"

#include <algorithm>
#include <array>
#include <ostream>

#include "fixedmath/Exceptions.h"

namespace FixedMath {

namespace {

constexpr UInt128 kMantissaLimit = static_cast<UInt128>(1) << 96;

// The largest power of ten below 2^128 is 10^38.
constexpr int kMaxPowerOfTen = 38;

constexpr std::array<UInt128, kMaxPowerOfTen + 1> MakePowersOfTen() {
  std::array<UInt128, kMaxPowerOfTen + 1> p{};
  p[0] = 1;
  for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
  return p;
}
constexpr std::array<UInt128, kMaxPowerOfTen + 1> kPowersOfTen = MakePowersOfTen();

// digits / 10^drop (drop >= 1) rounded to nearest, halves to even; `sticky`
// marks unkept non-zero digits below digits' last one, which turn an exact
// half into more than a half.
UInt128 DivideRounded(UInt128 digits, int64_t drop, bool sticky) {
  // digits < 2^128 < 10^39 / 2: dropping 39 or more digits leaves less than
  // a half, which rounds to zero.
  if (drop > kMaxPowerOfTen) return 0;
  const UInt128 divisor = kPowersOfTen[static_cast<std::size_t>(drop)];
  UInt128 quotient = digits / divisor;
  const UInt128 remainder = digits % divisor;
  const UInt128 half = divisor / 2;
  if (remainder > half || (remainder == half && (sticky || (quotient & 1) != 0))) ++quotient;
  return quotient;
}

// Maximum number of significant digits a parse keeps: more than any decimal
// holds (29), so the unkept rest only ever decides a tie.
constexpr int kParseKeptDigits = 30;

enum class ParseResult { Ok, Malformed, TooLarge };

ParseResult ParseText(std::string_view text, Decimal& result) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  UInt128 digits = 0;
  int kept = 0;              // significant digits held in `digits`
  int64_t keptFraction = 0;  // fraction digits held in `digits`, leading zeros included
  bool sticky = false;       // a non-zero digit beyond the kept ones
  bool wholeTooLong = false; // whole part with more significant digits than kept
  bool anyDigit = false;
  bool seenPoint = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.') {
      if (seenPoint) return ParseResult::Malformed;
      seenPoint = true;
      continue;
    }
    if (c < '0' || c > '9') return ParseResult::Malformed;
    anyDigit = true;
    const auto digit = static_cast<unsigned>(c - '0');
    if (kept == 0 && digit == 0) {
      // A leading zero is not significant but still moves the fraction.
      if (seenPoint) ++keptFraction;
      continue;
    }
    if (kept < kParseKeptDigits) {
      digits = digits * 10 + digit;
      ++kept;
      if (seenPoint) ++keptFraction;
    } else {
      if (digit != 0) sticky = true;
      if (!seenPoint) wholeTooLong = true;
    }
  }
  if (!anyDigit) return ParseResult::Malformed;
  // More than 30 significant whole digits: far beyond 2^96.
  if (wholeTooLong) return ParseResult::TooLarge;
  return Decimal::TryRound(negative, digits, keptFraction, sticky, result) ? ParseResult::Ok
                                                                          : ParseResult::TooLarge;
}

}  // namespace

Decimal::Decimal(uint64_t mantissaLow, uint32_t mantissaHigh, int scale, bool negative)
    : low_(mantissaLow), high_(mantissaHigh), scale_(scale), negative_(negative) {
  if (scale < 0 || scale > MaxScale) throw Orvane::ArgumentOutOfRangeException("scale");
}

bool Decimal::TryRound(bool negative, UInt128 digits, int64_t scale, bool sticky, Decimal& result) {
  if (scale < 0) throw Orvane::ArgumentOutOfRangeException("scale");
  // With unkept digits the value lies strictly between two decimals at
  // `scale` itself, so start one digit lower.
  const int64_t top = std::min<int64_t>(sticky ? scale - 1 : scale, MaxScale);
  for (int64_t s = top; s >= 0; --s) {
    const int64_t drop = scale - s;
    const UInt128 mantissa = drop == 0 ? digits : DivideRounded(digits, drop, sticky);
    if (mantissa < kMantissaLimit) {
      result = Decimal(static_cast<uint64_t>(mantissa), static_cast<uint32_t>(mantissa >> 64), static_cast<int>(s),
                       negative);
      return true;
    }
  }
  return false;
}

Decimal Decimal::Normalized() const {
  UInt128 mantissa = Mantissa();
  int scale = scale_;
  while (scale > 0 && mantissa % 10 == 0) {
    mantissa /= 10;
    --scale;
  }
  return Decimal(static_cast<uint64_t>(mantissa), static_cast<uint32_t>(mantissa >> 64), scale, negative_);
}

std::string Decimal::ToString() const {
  // At most 29 digits (28 fraction digits and a leading zero), a point and a sign.
  char buffer[40];
  char* end = buffer + sizeof buffer;
  char* p = end;
  UInt128 mantissa = Mantissa();
  int written = 0;
  do {
    *--p = static_cast<char>('0' + static_cast<int>(mantissa % 10));
    mantissa /= 10;
    ++written;
    if (written == scale_) *--p = '.';
  } while (mantissa != 0 || written <= scale_);
  if (negative_ && !IsZero()) *--p = '-';
  return std::string(p, end);
}

Decimal Decimal::Parse(std::string_view text) {
  Decimal result;
  switch (ParseText(text, result)) {
    case ParseResult::Ok:
      return result;
    case ParseResult::Malformed:
      throw Orvane::FormatException();
    case ParseResult::TooLarge:
      break;
  }
  throw Orvane::OverflowException();
}

bool Decimal::TryParse(std::string_view text, Decimal& result) {
  Decimal parsed;
  if (ParseText(text, parsed) != ParseResult::Ok) return false;
  result = parsed;
  return true;
}

bool operator==(const Decimal& a, const Decimal& b) {
  if (a.IsZero() || b.IsZero()) return a.IsZero() && b.IsZero();
  const Decimal x = a.Normalized();
  const Decimal y = b.Normalized();
  return x.IsNegative() == y.IsNegative() && x.Scale() == y.Scale() && x.Mantissa() == y.Mantissa();
}

std::ostream& operator<<(std::ostream& os, const Decimal& value) { return os << value.ToString(); }

}  // namespace FixedMath
