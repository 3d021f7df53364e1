#pragma once
// Fix64: the signed Q31.32 fixed-point number of every table computation.
//
// The value is rawValue / 2^32. Addition, subtraction and multiplication wrap
// modulo 2^64; multiplication rounds toward minus infinity; division rounds to
// nearest (halves away from zero), saturates, and fails only for a zero
// divisor. All wrapping is done in unsigned 64-bit arithmetic so that C++ has
// no undefined behaviour anywhere on these paths. Two devices running the same
// operations on the same raw values get the same bits.

#include <bit>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <span>
#include <string>
#include <string_view>

#include "fixedmath/Int128.h"
#include "fixedmath/NarrowingDivide.h"

namespace FixedMath {

class Decimal;

class Fix64 {
 public:
  static constexpr int FRACTIONAL_PLACES = 32;
  static constexpr int NUM_BITS = 64;
  static constexpr int64_t ONE = 4294967296LL;
  static constexpr int64_t FRACTION_MASK = 4294967295LL;
  static constexpr int64_t FRACTION_RANGE = 4294967296LL;
  static constexpr int64_t MAX_VALUE = INT64_MAX;
  static constexpr int64_t MIN_VALUE = INT64_MIN;
  static constexpr int64_t PI = 0x3243F6A88LL;
  static constexpr int64_t PI_OVER_2 = 0x1921FB544LL;
  static constexpr int64_t PI_TIMES_2 = 0x6487ED511LL;
  static constexpr int LUT_SIZE = static_cast<int>(PI_OVER_2 >> 15);  // 205887

  // Named values. Defined after the class.
  static const Fix64 MaxValue;
  static const Fix64 MinValue;
  static const Fix64 One;
  static const Fix64 TWO;
  static const Fix64 Zero;
  static const Fix64 Epsilon;
  static const Fix64 Pi;
  static const Fix64 PiOver2;
  static const Fix64 PiTimes2;
  static const Fix64 PiInv;
  static const Fix64 PiOver2Inv;
  static const Fix64 e;
  static const Fix64 log2_E;
  static const Fix64 log2_10;
  static const Fix64 ln2;
  static const Fix64 log10_2;
  static const Fix64 LutInterval;
  static const Fix64 invFactConsts[14];

  // Quarter-wave tables, LUT_SIZE entries each, generated at build time with
  // correctly rounded double sine and tangent (see tools/lutgen).
  static const int64_t SinLut[LUT_SIZE];
  static const int64_t TanLut[LUT_SIZE];

  // The decimal conversion of raw 1: 0.0000000002328306436538696289.
  static const Decimal& Precision();

  constexpr Fix64() = default;
  // A whole value: raw = value * 2^32.
  constexpr explicit Fix64(int value) : rawValue(static_cast<int64_t>(value) * ONE) {}
  // Truncated toward zero; saturates beyond the range; NaN gives Zero.
  explicit Fix64(float value);
  explicit Fix64(double value);
  // Decimal times 2^32 truncated toward zero; throws OverflowException beyond the range.
  explicit Fix64(const Decimal& value);

  static constexpr Fix64 FromRaw(int64_t raw) {
    Fix64 f;
    f.rawValue = raw;
    return f;
  }
  // The explicit conversion from a 64-bit integer: the value shifted left by
  // 32 bits, so only its low 32 bits survive.
  static constexpr Fix64 FromLong(int64_t value) {
    return FromRaw(static_cast<int64_t>(static_cast<uint64_t>(value) << 32));
  }

  constexpr int64_t RawValue() const { return rawValue; }
  constexpr void SetRawValue(int64_t raw) { rawValue = raw; }

  // Conversions out. To long rounds toward minus infinity.
  constexpr explicit operator int64_t() const { return rawValue >> 32; }
  explicit operator float() const;
  explicit operator double() const;
  explicit operator Decimal() const;

  // ---- arithmetic -------------------------------------------------------
  friend constexpr Fix64 operator+(Fix64 x, Fix64 y) { return FastAdd(x, y); }
  friend constexpr Fix64 operator-(Fix64 x, Fix64 y) { return FastSub(x, y); }
  friend constexpr Fix64 operator*(Fix64 x, Fix64 y) { return FastMul(x, y); }
  // Raises DivideByZeroException for a zero divisor. Defined after the class.
  friend Fix64 operator/(Fix64 x, Fix64 y);
  friend constexpr Fix64 operator%(Fix64 x, Fix64 y) { return FastMod(x, y); }
  friend constexpr Fix64 operator-(Fix64 x) { return x.rawValue == MIN_VALUE ? FromRaw(MAX_VALUE) : FromRaw(-x.rawValue); }
  friend constexpr Fix64 operator+(Fix64 x) { return x; }
  friend constexpr Fix64 operator<<(Fix64 x, int n) {
    return FromRaw(static_cast<int64_t>(static_cast<uint64_t>(x.rawValue) << (static_cast<unsigned>(n) & 63u)));
  }
  friend constexpr Fix64 operator>>(Fix64 x, int n) { return FromRaw(x.rawValue >> (static_cast<unsigned>(n) & 63u)); }

  Fix64& operator+=(Fix64 y) { return *this = *this + y; }
  Fix64& operator-=(Fix64 y) { return *this = *this - y; }
  Fix64& operator*=(Fix64 y) { return *this = *this * y; }
  Fix64& operator/=(Fix64 y) { return *this = *this / y; }
  Fix64& operator%=(Fix64 y) { return *this = *this % y; }

  static constexpr Fix64 FastAdd(Fix64 x, Fix64 y) {
    return FromRaw(static_cast<int64_t>(static_cast<uint64_t>(x.rawValue) + static_cast<uint64_t>(y.rawValue)));
  }
  static constexpr Fix64 FastSub(Fix64 x, Fix64 y) {
    return FromRaw(static_cast<int64_t>(static_cast<uint64_t>(x.rawValue) - static_cast<uint64_t>(y.rawValue)));
  }
  // Product rounded toward minus infinity, cut to 64 bits (wraps). The
  // 128-bit product of two 64-bit values is exact; its bits 32..95 are the
  // product shifted right arithmetically by 32 (rounded toward minus
  // infinity) and cut to 64 bits, the same bits as the sum of the three
  // partial products of the split form (Fix64Reference::Multiply), which is
  // that product modulo 2^64. The two halves are joined by an add of
  // disjoint bits rather than one 128-bit shift, which compilers turn into a
  // double-width shift instruction that is slow on some x86-64 cores.
  static constexpr Fix64 FastMul(Fix64 x, Fix64 y) {
    const Int128 product = static_cast<Int128>(x.rawValue) * y.rawValue;
    const uint64_t low = static_cast<uint64_t>(product);
    const uint64_t high = static_cast<uint64_t>(product >> 64);
    return FromRaw(static_cast<int64_t>((high << 32) + (low >> 32)));
  }
  // Remainder with the sign of the dividend. MinValue % raw -1 is 0 and a
  // zero divisor gives the dividend unchanged (neither traps).
  static constexpr Fix64 FastMod(Fix64 x, Fix64 y) {
    if (y.rawValue == 0) return x;
    if (y.rawValue == -1) return Fix64();
    return FromRaw(x.rawValue % y.rawValue);
  }

  static constexpr Fix64 Abs(Fix64 x) {
    if (x.rawValue == MIN_VALUE) return FromRaw(MAX_VALUE);
    return FromRaw(x.rawValue < 0 ? -x.rawValue : x.rawValue);
  }
  // Two's-complement absolute value: MinValue stays MinValue.
  static constexpr Fix64 FastAbs(Fix64 x) {
    const uint64_t mask = static_cast<uint64_t>(x.rawValue >> 63);
    return FromRaw(static_cast<int64_t>((static_cast<uint64_t>(x.rawValue) + mask) ^ mask));
  }
  static constexpr int Sign(Fix64 x) { return x.rawValue < 0 ? -1 : (x.rawValue > 0 ? 1 : 0); }
  static constexpr Fix64 Floor(Fix64 x) {
    return FromRaw(static_cast<int64_t>(static_cast<uint64_t>(x.rawValue) & 0xFFFFFFFF00000000ull));
  }
  static constexpr Fix64 Ceiling(Fix64 x) {
    const bool hasFraction = (x.rawValue & FRACTION_MASK) != 0;
    return hasFraction ? FastAdd(Floor(x), FromRaw(ONE)) : x;
  }
  // Nearest whole value, halves to the even one.
  static Fix64 Round(Fix64 x);

  static constexpr Fix64 Maximum(Fix64 a, Fix64 b) { return a > b ? a : b; }
  static constexpr Fix64 Minimum(Fix64 a, Fix64 b) { return a < b ? a : b; }
  // Fewer than two elements raise IndexOutOfRangeException.
  static Fix64 Maximum(std::span<const Fix64> values);
  static Fix64 Minimum(std::span<const Fix64> values);

  static int64_t AddOverflowHelper(int64_t x, int64_t y, bool& overflow);
  // Leading zero bits of a non-zero x.
  static int Clz(uint64_t x);

  static Fix64 Sqrt(Fix64 x);
  static Fix64 Exp(Fix64 x);
  static Fix64 Sin(Fix64 x);
  static Fix64 Cos(Fix64 x);
  static Fix64 Tan(Fix64 x);
  static Fix64 FastSin(Fix64 x);
  static Fix64 FastCos(Fix64 x);
  static int64_t ClampSinValue(int64_t angle, bool& flipHorizontal, bool& flipVertical);
  static Fix64 Atan2(Fix64 y, Fix64 x);
  static Fix64 Log2(Fix64 x);
  static Fix64 Log(Fix64 x);
  static Fix64 Log10(Fix64 x);
  static Fix64 Log(Fix64 x, Fix64 base);
  static Fix64 Pow(Fix64 b, Fix64 exp);

  // ---- comparison and identity -------------------------------------------
  friend constexpr bool operator==(Fix64 x, Fix64 y) { return x.rawValue == y.rawValue; }
  friend constexpr bool operator!=(Fix64 x, Fix64 y) { return x.rawValue != y.rawValue; }
  friend constexpr bool operator<(Fix64 x, Fix64 y) { return x.rawValue < y.rawValue; }
  friend constexpr bool operator>(Fix64 x, Fix64 y) { return x.rawValue > y.rawValue; }
  friend constexpr bool operator<=(Fix64 x, Fix64 y) { return x.rawValue <= y.rawValue; }
  friend constexpr bool operator>=(Fix64 x, Fix64 y) { return x.rawValue >= y.rawValue; }

  constexpr bool Equals(Fix64 other) const { return rawValue == other.rawValue; }
  constexpr int CompareTo(Fix64 other) const { return rawValue < other.rawValue ? -1 : (rawValue > other.rawValue ? 1 : 0); }
  constexpr int32_t GetHashCode() const {
    const uint64_t r = static_cast<uint64_t>(rawValue);
    return static_cast<int32_t>(static_cast<uint32_t>(r) ^ static_cast<uint32_t>(r >> 32));
  }

  // ---- text -----------------------------------------------------------------
  // The decimal text of the value, always with '.' as the separator whatever
  // the device's number format, so that peers read each other's texts. The
  // text is rounded to at most 28 fraction digits; parsing it back may lose
  // one raw unit (see Parse).
  std::string ToString() const;
  // Reads the text form of ToString (an optional sign, digits, an optional '.'
  // and fraction digits) the way the decimal conversion does: the text as a
  // decimal, times 2^32, truncated toward zero. Malformed text raises
  // FormatException; a value outside the range raises OverflowException.
  static Fix64 Parse(std::string_view text);
  static bool TryParse(std::string_view text, Fix64& result);

 private:
  [[noreturn]] static void ThrowDivideByZero();

  int64_t rawValue = 0;
};

inline constexpr Fix64 Fix64::MaxValue = Fix64::FromRaw(Fix64::MAX_VALUE);
inline constexpr Fix64 Fix64::MinValue = Fix64::FromRaw(Fix64::MIN_VALUE);
inline constexpr Fix64 Fix64::One = Fix64::FromRaw(Fix64::ONE);
inline constexpr Fix64 Fix64::TWO = Fix64::FromRaw(2 * Fix64::ONE);
inline constexpr Fix64 Fix64::Zero = Fix64::FromRaw(0);
inline constexpr Fix64 Fix64::Epsilon = Fix64::FromRaw(1);
inline constexpr Fix64 Fix64::Pi = Fix64::FromRaw(Fix64::PI);
inline constexpr Fix64 Fix64::PiOver2 = Fix64::FromRaw(Fix64::PI_OVER_2);
inline constexpr Fix64 Fix64::PiTimes2 = Fix64::FromRaw(Fix64::PI_TIMES_2);
inline constexpr Fix64 Fix64::PiInv = Fix64::FromRaw(0x00000000517CC1B7LL);
inline constexpr Fix64 Fix64::PiOver2Inv = Fix64::FromRaw(0x00000000A2F9836ELL);
inline constexpr Fix64 Fix64::e = Fix64::FromRaw(0x00000002B7E15163LL);
inline constexpr Fix64 Fix64::log2_E = Fix64::FromRaw(0x0000000171547653LL);
inline constexpr Fix64 Fix64::log2_10 = Fix64::FromRaw(0x000000035269E12FLL);
inline constexpr Fix64 Fix64::ln2 = Fix64::FromRaw(0x00000000B17217F8LL);
inline constexpr Fix64 Fix64::log10_2 = Fix64::FromRaw(0x000000004D104D42LL);
inline constexpr Fix64 Fix64::LutInterval = Fix64::FromRaw(0x0001FFFF19349798LL);
inline constexpr Fix64 Fix64::invFactConsts[14] = {
    Fix64::FromRaw(0x100000000LL), Fix64::FromRaw(0x100000000LL), Fix64::FromRaw(0x80000000LL),
    Fix64::FromRaw(0x2AAAAAABLL),  Fix64::FromRaw(0x0AAAAAABLL),  Fix64::FromRaw(0x02222222LL),
    Fix64::FromRaw(0x005B05B0LL),  Fix64::FromRaw(0x000D00D0LL),  Fix64::FromRaw(0x0001A01ALL),
    Fix64::FromRaw(0x2E3CLL),      Fix64::FromRaw(0x4A0LL),       Fix64::FromRaw(0x6CLL),
    Fix64::FromRaw(0x9LL),         Fix64::FromRaw(0x1LL)};

// The quotient of the magnitudes to 33 fraction bits, rounded down,
// floor(|x| * 2^33 / |y|), then rounded to 32 fraction bits half away from
// zero and signed. The same bits as the long division of
// Fix64Reference::Divide: that one keeps |x| * 2^33 = quotient * |y| +
// remainder * 2^bitPos at every step (stripping zero bits of the divider and
// bitPos together changes neither side), so it ends with exactly this floor.
// It saturates only when its first partial quotient overflows 64 bits; every
// later one lies below the bit position of the one before, so that happens
// exactly when the whole floor is 2^64 or more, i.e. when the high 64 bits
// of |x| * 2^33 (|x| >> 31) are not below |y|. Here the floor is one
// division (or, for a divisor 2^k, one shift: exact by definition).
inline Fix64 operator/(Fix64 x, Fix64 y) {
  const int64_t xl = x.rawValue;
  const int64_t yl = y.rawValue;
  if (yl == 0) Fix64::ThrowDivideByZero();

  const bool negative = ((xl ^ yl) & Fix64::MIN_VALUE) != 0;
  const uint64_t dividend = xl >= 0 ? static_cast<uint64_t>(xl) : 0 - static_cast<uint64_t>(xl);
  const uint64_t divisor = yl >= 0 ? static_cast<uint64_t>(yl) : 0 - static_cast<uint64_t>(yl);
  // |x| * 2^33 as two 64-bit halves.
  const uint64_t high = dividend >> 31;
  const uint64_t low = dividend << 33;
  if (high >= divisor) return negative ? Fix64::MinValue : Fix64::MaxValue;

  // A divisor 2^k (the halvings among them) needs no division: the floor of
  // a quotient by 2^k is the shift right by k.
  const uint64_t quotient =
      (divisor & (divisor - 1)) == 0
          ? static_cast<uint64_t>(((static_cast<UInt128>(high) << 64) | low) >> std::countr_zero(divisor))
          : DivideNarrowing(high, low, divisor);

  // The quotient holds one fraction bit more than the result: round it half
  // away from zero.
  uint64_t magnitude = (quotient + 1) >> 1;
  if (negative) magnitude = 0 - magnitude;
  return Fix64::FromRaw(static_cast<int64_t>(magnitude));
}

std::ostream& operator<<(std::ostream& os, Fix64 value);

}  // namespace FixedMath

template <>
struct std::hash<FixedMath::Fix64> {
  size_t operator()(FixedMath::Fix64 v) const noexcept { return static_cast<size_t>(static_cast<uint32_t>(v.GetHashCode())); }
};
