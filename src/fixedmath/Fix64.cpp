/*
 * Carries out the Fix64 operations that need more than a few integer steps: conversion to and from
 * floating point, rounding, and the transcendental functions. Sine and tangent fold the angle into
 * a quarter wave and read a table, while arctangent is a rational approximation. Logarithms in
 * every base start from Log2, which Pow also uses to turn a fractional power into a power of two
 * times a short series. Square root and exponential go through double and return by the saturating
 * conversion. No state is kept between calls.
 */
#include "fixedmath/Fix64.h"

#include <bit>
#include <cassert>
#include <cmath>

#include "fixedmath/CorrectExp.h"
#include "fixedmath/Exceptions.h"
#include "fixedmath/Int128.h"

namespace FixedMath {

namespace {

constexpr int64_t kLutLast = Fix64::LUT_SIZE - 1;  // 205886
constexpr double kTwoPow32 = 4294967296.0;
constexpr double kTwoPow63 = 9223372036854775808.0;

constexpr uint64_t U(int64_t v) { return static_cast<uint64_t>(v); }
constexpr int64_t S(uint64_t v) { return static_cast<int64_t>(v); }

// value * 2^32 has already been formed exactly (scaling by a power of two);
// truncate toward zero with saturation, NaN giving zero. Every conversion
// from floating point goes through here, so no out-of-range value ever
// reaches the native conversion.
int64_t TruncateScaled(double scaled) {
  // NaN has to be caught first: it fails both comparisons below and would reach the native cast,
  // where it is undefined.
  if (std::isnan(scaled)) return 0;
  if (scaled >= kTwoPow63) return Fix64::MAX_VALUE;
  if (scaled <= -kTwoPow63) return Fix64::MIN_VALUE;
  return static_cast<int64_t>(scaled);
}

// cos x = sin(x + pi/2); a positive argument is moved down by 3pi/2 instead,
// which keeps it in range and lands on the same point of the sine's period.
Fix64 CosineToSineArgument(Fix64 x) {
  const int64_t raw = x.RawValue();
  return Fix64::FromRaw(raw > 0 ? S(U(raw) - U(Fix64::PI + Fix64::PI_OVER_2)) : S(U(raw) + U(Fix64::PI_OVER_2)));
}

int64_t LutAt(const int64_t* table, int64_t index) {
  assert(index >= 0 && index <= kLutLast);
  return table[index];
}

}  // namespace

// Widening to double before scaling keeps the product exact; a large float times 2^32 could
// overflow as a float.
Fix64::Fix64(float value) : rawValue(TruncateScaled(static_cast<double>(value) * kTwoPow32)) {}

Fix64::Fix64(double value) : rawValue(TruncateScaled(value * kTwoPow32)) {}

Fix64::operator float() const {
  return static_cast<float>(rawValue) * (1.0f / 4294967296.0f);
}

Fix64::operator double() const {
  return static_cast<double>(rawValue) * (1.0 / kTwoPow32);
}

void Fix64::ThrowDivideByZero() { throw Orvane::DivideByZeroException(); }

// Floor moves toward minus infinity, so the masked fraction is never negative, whatever the sign.
// -1.25 has floor -2 and fraction 0.75 and gives -1; -2.5 has the odd floor -3 and goes up to -2.
Fix64 Fix64::Round(Fix64 x) {
  const int64_t fraction = x.rawValue & FRACTION_MASK;
  const Fix64 integral = Floor(x);
  if (fraction < 0x80000000LL) return integral;
  if (fraction > 0x80000000LL) return FastAdd(integral, One);
  // A tie goes to the even whole value.
  return (integral.rawValue & ONE) == 0 ? integral : FastAdd(integral, One);
}

Fix64 Fix64::Maximum(std::span<const Fix64> values) {
  if (values.size() < 2) throw Orvane::IndexOutOfRangeException();
  Fix64 best = values[0];
  for (size_t i = 1; i < values.size(); ++i) best = Maximum(values[i], best);
  return best;
}

Fix64 Fix64::Minimum(std::span<const Fix64> values) {
  if (values.size() < 2) throw Orvane::IndexOutOfRangeException();
  Fix64 best = values[0];
  for (size_t i = 1; i < values.size(); ++i) best = Minimum(values[i], best);
  return best;
}

// The flag is only ever set, never cleared, so one flag can be carried through several additions;
// the caller must start it at false.
int64_t Fix64::AddOverflowHelper(int64_t x, int64_t y, bool& overflow) {
  const int64_t sum = S(U(x) + U(y));
  overflow |= ((x ^ y ^ sum) & MIN_VALUE) != 0;
  return sum;
}

int Fix64::Clz(uint64_t x) {
  assert(x != 0);
  return std::countl_zero(x);
}

// A negative argument gives zero, because its square root is NaN and the conversion from double
// maps NaN to zero.
Fix64 Fix64::Sqrt(Fix64 x) {
  // The IEEE square root is correctly rounded on every conforming machine.
  return Fix64(std::sqrt(static_cast<double>(x)));
}

Fix64 Fix64::Exp(Fix64 x) {
  // The argument keeps only the 24 significant bits of a float.
  const float f = static_cast<float>(x.rawValue) * (1.0f / 4294967296.0f);
  // Results of 2^31 or more (x above about 21.49) saturate to MaxValue, and those below 2^-32 (x
  // below about -22.18) truncate to zero.
  return Fix64(CorrectExp::Exp(static_cast<double>(f)));
}

// Folds an angle into [0, pi/2) and reports how to undo it: flipVertical negates the sine,
// flipHorizontal reads the quarter wave backwards. For -pi/2 the remainder is moved up to 3pi/2
// plus one raw unit, both flags are set and 1 is returned, so the table is read at its far end and
// negated, giving about -1.
int64_t Fix64::ClampSinValue(int64_t angle, bool& flipHorizontal, bool& flipVertical) {
  int64_t clamped2Pi = angle % PI_TIMES_2;
  if (angle < 0) clamped2Pi += PI_TIMES_2;

  flipVertical = clamped2Pi >= PI;
  // PI_TIMES_2 is one raw unit more than twice PI, so an angle at the top of the turn needs two
  // subtractions.
  int64_t clampedPi = clamped2Pi;
  while (clampedPi >= PI) clampedPi -= PI;
  flipHorizontal = clampedPi >= PI_OVER_2;
  return flipHorizontal ? clampedPi - PI_OVER_2 : clampedPi;
}

Fix64 Fix64::Sin(Fix64 x) {
  bool flipHorizontal = false;
  bool flipVertical = false;
  const int64_t clamped = ClampSinValue(x.rawValue, flipHorizontal, flipVertical);

  // LutInterval is about 131071.1, the number of table steps per radian, so the product is a
  // fractional table index.
  const Fix64 rawIndex = FromRaw(clamped) * LutInterval;
  const Fix64 roundedIndex = Round(rawIndex);
  const Fix64 indexError = rawIndex - roundedIndex;
  const int64_t k = static_cast<int64_t>(roundedIndex);
  // The second entry lies on the side the error points to. An error of zero gives step 0, which
  // reads the same entry twice and makes delta zero.
  const int step = Sign(indexError);

  const Fix64 nearest = FromRaw(LutAt(SinLut, flipHorizontal ? kLutLast - k : k));
  const Fix64 second = FromRaw(LutAt(SinLut, flipHorizontal ? kLutLast - k - step : k + step));
  const Fix64 delta = indexError * Abs(nearest - second);
  // Sine rises along the table, so delta takes the sign of the error; read backwards it falls, and
  // the sign turns.
  const Fix64 interpolated = nearest + (flipHorizontal ? -delta : delta);
  return flipVertical ? -interpolated : interpolated;
}

Fix64 Fix64::Cos(Fix64 x) { return Sin(CosineToSineArgument(x)); }

Fix64 Fix64::FastSin(Fix64 x) {
  bool flipHorizontal = false;
  bool flipVertical = false;
  const int64_t clamped = ClampSinValue(x.rawValue, flipHorizontal, flipVertical);
  uint32_t index = static_cast<uint32_t>(clamped >> 15);
  // Angles just below pi/2 shift down to 205887, one past the last entry, so the index is capped.
  if (index > kLutLast) index = static_cast<uint32_t>(kLutLast);
  const Fix64 v = FromRaw(SinLut[flipHorizontal ? kLutLast - index : index]);
  return flipVertical ? -v : v;
}

Fix64 Fix64::FastCos(Fix64 x) { return FastSin(CosineToSineArgument(x)); }

// Uses the period pi and the odd symmetry of tangent. 3pi/4 folds to pi/4 with one flip, giving
// -1; -3pi/4 flips twice, giving +1.
Fix64 Fix64::Tan(Fix64 x) {
  int64_t clampedPi = x.rawValue % PI;
  bool flip = false;
  if (clampedPi < 0) {
    clampedPi = -clampedPi;
    flip = true;
  }
  if (clampedPi > PI_OVER_2) {
    flip = !flip;
    clampedPi = PI - clampedPi;
  }

  const Fix64 rawIndex = FromRaw(clampedPi) * LutInterval;
  const Fix64 roundedIndex = Round(rawIndex);
  const Fix64 indexError = rawIndex - roundedIndex;
  const int64_t k = static_cast<int64_t>(roundedIndex);

  const Fix64 nearest = FromRaw(LutAt(TanLut, k));
  const Fix64 second = FromRaw(LutAt(TanLut, k + Sign(indexError)));
  const Fix64 delta = indexError * Abs(nearest - second);
  const Fix64 v = nearest + delta;
  return flip ? -v : v;
}

Fix64 Fix64::Atan2(Fix64 y, Fix64 x) {
  if (x.rawValue == 0) {
    if (y.rawValue > 0) return PiOver2;
    if (y.rawValue == 0) return Zero;
    return -PiOver2;
  }

  const Fix64 c = FromRaw(0x47AE147ALL);  // 0.28
  const Fix64 z = y / x;
  if (One + (c * z) * z == MaxValue) return y < Zero ? -PiOver2 : PiOver2;

  if (Abs(z) < One) {
    // For a slope under 1, atan(z) is taken as z / (1 + 0.28 z^2), then moved by pi when x is
    // negative. For y = 1, x = -2: z = -0.5, atan = -0.467, result about 2.674.
    const Fix64 atan = z / (One + (c * z) * z);
    if (x < Zero) return y < Zero ? atan - Pi : atan + Pi;
    return atan;
  }
  // Steeper slopes use the reciprocal form around pi/2. It already covers both signs of x when y
  // is positive, so only the sign of y decides the shift by pi.
  const Fix64 atan = PiOver2 - z / (z * z + c);
  return y < Zero ? atan - Pi : atan;
}

// Returns only the whole power of two at or below x: 10 gives 3 and 0.3 gives -2. Log, Log10 and
// the fractional branch of Pow inherit these steps.
Fix64 Fix64::Log2(Fix64 x) {
  if (x.rawValue <= 0) throw Orvane::ArgumentOutOfRangeException("value", "Value must be positive.");

  int count = 0;
  uint64_t raw = U(x.rawValue);
  if (x.rawValue < ONE) {
    while (raw < U(ONE)) {
      raw <<= 1;
      ++count;
    }
    return Fix64(-count);
  }
  while (raw >= U(2 * ONE)) {
    raw >>= 1;
    ++count;
  }
  return Fix64(count);
}

Fix64 Fix64::Log(Fix64 x) { return Log2(x) * ln2; }

Fix64 Fix64::Log10(Fix64 x) { return Log2(x) * log10_2; }

Fix64 Fix64::Log(Fix64 x, Fix64 base) {
  // The named bases must be matched before the general quotient, since Log2 gives just 1 for e and
  // 3 for 10. A base from 1 up to 2 has Log2 zero and raises DivideByZeroException.
  if (base == TWO) return Log2(x);
  if (base == e) return Log(x);
  if (base == Fix64(10)) return Log10(x);
  return Log2(x) / Log2(base);
}

Fix64 Fix64::Pow(Fix64 b, Fix64 exp) {
  if (b == One || exp == Zero) return One;

  // Whole exponents use repeated squaring, the only branch that accepts a zero or negative base;
  // Log2 raises for those below. 3^5 multiplies in 3 and 81, skipping 9.
  if ((exp.rawValue & FRACTION_MASK) == 0) {
    if (exp < Zero) {
      b = One / b;
      exp = -exp;
    }
    int64_t n = static_cast<int64_t>(exp);
    Fix64 result = One;
    do {
      if ((n & 1) != 0) result = result * b;
      b = b * b;
      n >>= 1;
    } while (n >= 1);
    return result;
  }

  const Fix64 t = exp * Log(b, TWO);
  // Splits t into the nearest whole n and a rest in [-0.5, 0.5), which keeps the series short.
  // 2^2.75 has n = 3 and rest -0.25, so it becomes 8 * e^(-0.173), about 6.73.
  const int64_t tHalfUp = S(U(t.rawValue) + 0x80000000ull);
  const int64_t n = tHalfUp >> 32;
  const Fix64 p = tHalfUp >= 0 ? One << static_cast<int>(U(n) & 63u) : One >> static_cast<int>((0 - U(n)) & 63u);

  const uint64_t fractionPart = U(t.rawValue) - (U(n) << 32);
  const int64_t y = S(U(ln2.rawValue) * fractionPart + 0x80000000ull) >> 32;
  if (y == 0) return p;

  int64_t sum = y;
  int64_t term = y;
  // Sums e^y - 1, with term holding y^i and the table supplying 1/i!. It ends when the power
  // rounds to zero or the 14 constants run out.
  for (int i = 2; term != 0 && i < 14; ++i) {
    term = S(U(term) * U(y) + 0x80000000ull) >> 32;
    sum = S(U(sum) + U(S(U(invFactConsts[i].rawValue) * U(term) + 0x80000000ull) >> 32));
  }
  // p * (1 + sum). The product sum * p needs up to 96 bits whenever the
  // power of two is above one, so it is formed wide; a 64-bit product would
  // wrap and turn 2^0.5 into 2.414.
  const Int128 scaled = (static_cast<Int128>(sum) * p.rawValue + 0x80000000LL) >> 32;
  return FromRaw(S(U(p.rawValue) + static_cast<uint64_t>(scaled)));
}

}  // namespace FixedMath
