#pragma once
// CorrectExp: a deterministic, correctly rounded double-precision exponential.
//
// Exp(x) returns e^x rounded to the nearest double, ties to even (a tie never
// occurs: e^x is irrational for every double x other than zero), for EVERY
// double x:
//   - NaN gives a quiet NaN, +inf gives +inf, -inf gives +0;
//   - results beyond the largest double give +inf (x above about 709.7827);
//   - small results are rounded correctly to subnormals, and to +0 below half
//     the smallest subnormal (x below about -745.1332);
//   - |x| <= 2^-54 gives exactly 1.
// Correct rounding is proven by the error bounds stated in CorrectExp.cpp for
// that whole domain. It is tested bit for bit against MPFR's correctly
// rounded exponential on float arguments over [-23, 22], on doubles across
// the whole finite range and on the special cases; the expcheck tool compares
// every float argument whose Fix64 result does not saturate.
//
// Only plain IEEE double operations (add, subtract, multiply, compare, exact
// products by Veltkamp splitting; never a fused multiply-add) and integer
// arithmetic are used, and no function of the C maths library, so two devices
// with IEEE doubles get the same bits. The project builds with
// -ffp-contract=off, which this code relies on.
//
// Method: a fast double-double evaluation (relative error below 2^-68) whose
// result is returned when it provably rounds the same as the exact value;
// otherwise (about one argument in ten thousand, and every argument whose
// result is near overflow or subnormal) an exact evaluation in big fixed-point
// integers with 128 fraction bits, retried with 256, 512 and 2048 bits should
// it not decide either (none of the arguments tested needs more than 128; were
// 2048 bits ever not enough, the rounding of that approximation would be
// returned, still the same bits on every device). Neither path allocates.

#include <array>
#include <cstdint>

namespace FixedMath {

class CorrectExp {
 public:
  // e^x, correctly rounded to nearest even. Thread-safe, allocation-free.
  static double Exp(double x);

  // --- Verification hooks (used by the tests and tools/expcheck) ---

  // The fast path alone: true with the correctly rounded result when it can
  // decide the rounding; false for arguments outside its range (specials,
  // |x| <= 2^-54, x below -707 or above 709) and for results too near a
  // rounding boundary.
  static bool TryFast(double x, double& result);

  // The exact path alone, for any double.
  static double ExpAccurate(double x);

  // One precision level of the exact path (0 .. AccurateLevels - 1): true with
  // the correctly rounded result when that level can decide the rounding
  // (always true for the arguments decided without evaluation: specials,
  // |x| <= 2^-54, x above 709.8 or below -745.2); false for a level out of
  // range.
  static constexpr int AccurateLevels = 4;
  static bool TryAccurate(double x, int level, double& result);
  // Fraction bits of each level of the exact path.
  static int AccurateFractionBits(int level);

  // --- Constant tables (checked against MPFR by the tests) ---

  // 2^(j/256) = hi + lo: hi the nearest double, lo the nearest double to the
  // remainder.
  struct PowerOfTwo {
    double hi;
    double lo;
  };
  static constexpr int TableBits = 8;
  static constexpr int TableSize = 1 << TableBits;
  static const std::array<PowerOfTwo, TableSize> PowerTable;

  // ln(2) / 256 = Ln2Part1 + Ln2Part2 + Ln2Part3 (+ less than 2^-130):
  // Ln2Part1 is a multiple of 2^-42 with 34 significant bits, Ln2Part2 a
  // multiple of 2^-76 below 2^-43 in magnitude, Ln2Part3 the nearest double to
  // the rest. A product of a whole number below 2^18 and Part1 or Part2 is
  // exact.
  static const double Ln2Part1;
  static const double Ln2Part2;
  static const double Ln2Part3;

  // floor(ln(2) * 2^2048) as 32 limbs of 64 bits, most significant first.
  static constexpr int Ln2Limbs = 32;
  static const std::array<std::uint64_t, Ln2Limbs> Ln2Bits;
};

}  // namespace FixedMath
