// Arithmetic, conversions, rounding and the table functions of Fix64, checked
// on raw values.

#include "fixedmath/Fix64.h"

#include <gtest/gtest.h>

#include "fixedmath/RawValues.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "fixedmath/Exceptions.h"
#include "fixedmath/Int128.h"

using FixedMath::Fix64;
using FixedMath::Int128;
using FixedMath::UInt128;

namespace {

using namespace FixTest;

// One row of the arithmetic table. Operands and result are raw values, so a row can name a single
// unit or a limit exactly, and std::function lets lambdas and static functions such as FastAdd
// share one column.
struct BinaryCase {
  const char* name;
  std::function<Fix64(Fix64, Fix64)> op;
  int64_t x;
  int64_t y;
  int64_t expected;
};

// The rows fix three different policies: sums and products wrap, quotients saturate, and the
// remainder takes the dividend's sign. Rounding differs as well: products go toward minus
// infinity, quotients to nearest with halves away from zero.
std::vector<BinaryCase> BinaryCases() {
  auto add = [](Fix64 a, Fix64 b) { return a + b; };
  auto sub = [](Fix64 a, Fix64 b) { return a - b; };
  auto mul = [](Fix64 a, Fix64 b) { return a * b; };
  auto div = [](Fix64 a, Fix64 b) { return a / b; };
  auto mod = [](Fix64 a, Fix64 b) { return a % b; };
  // Some rows by number: max times two is 2^64 - 2, whose low 64 bits read as -2. Two thirds is
  // 2863311530.67 raw, so it rounds up to 0xAAAAAAAB. One over max is 2^64 / (2^63 - 1), just
  // above 2. Min modulo raw minus one is listed because the native operation on those integers
  // overflows.
  return {
      {"max plus epsilon wraps to min", add, kMax, 1, kMin},
      {"min minus epsilon wraps to max", sub, kMin, 1, kMax},
      {"fast add wraps too", Fix64::FastAdd, kMax, kOne, kMin + kOne - 1},
      {"epsilon squared vanishes", mul, 1, 1, 0},
      {"negative tiny product rounds toward minus infinity", mul, -1, 1, -1},
      {"max times two wraps", mul, kMax, 2 * kOne, static_cast<int64_t>(0xFFFFFFFFFFFFFFFEull)},
      {"half times half", mul, kOne / 2, kOne / 2, kOne / 4},
      {"minus three times two", mul, -3 * kOne, 2 * kOne, -6 * kOne},
      {"min times minus one wraps to min", mul, kMin, -kOne, kMin},
      {"one third", div, kOne, 3 * kOne, 0x55555555},
      {"two thirds rounds half away", div, 2 * kOne, 3 * kOne, 0xAAAAAAAB},
      {"minus one third", div, -kOne, 3 * kOne, -0x55555555},
      {"epsilon halved rounds away from zero", div, 1, 2 * kOne, 1},
      {"minus epsilon halved rounds away from zero", div, -1, 2 * kOne, -1},
      {"one over max", div, kOne, kMax, 2},
      {"min over one", div, kMin, kOne, kMin},
      {"min over minus one saturates", div, kMin, -kOne, kMax},
      {"max over epsilon saturates", div, kMax, 1, kMax},
      {"max over minus epsilon saturates negative", div, kMax, -1, kMin},
      {"zero over anything", div, 0, -7, 0},
      {"seven over two", div, 7 * kOne, 2 * kOne, 7 * kOne / 2},
      {"remainder keeps the dividend's sign", mod, -7 * kOne, 3 * kOne, -kOne},
      {"remainder of a positive dividend", mod, 7 * kOne, -3 * kOne, kOne},
      {"min modulo raw minus one", mod, kMin, -1, 0},
      {"modulo zero gives the dividend", mod, 12345, 0, 12345},
  };
}

TEST(Fix64Arithmetic, BinaryOperationsGiveTheListedRawValues) {
  for (const auto& c : BinaryCases()) {
    EXPECT_EQ(c.op(R(c.x), R(c.y)).RawValue(), c.expected) << c.name;
  }
}

TEST(Fix64Arithmetic, MultiplicationIsTheFlooredWideProduct) {
  // Against the exact 128-bit product shifted right by 32 and cut to 64 bits.
  XorShift64 random(0x9E3779B97F4A7C15ull);
  for (int i = 0; i < 100000; ++i) {
    // The shift varies the magnitude, and the divided counter below moves the second operand's
    // shift at a slower pace, so large and small operands meet in many combinations.
    const int64_t a = random.Next() >> (i % 40);
    const int64_t b = random.Next() >> ((i / 3) % 40);
    // One operand is widened before multiplying. Otherwise the product would be formed in 64 bits
    // and overflow.
    const Int128 wide = static_cast<Int128>(a) * b;
    // The right shift floors, also for negative products, and the unsigned conversions keep the
    // low 64 bits, which is the wrapped result.
    const auto expected = static_cast<int64_t>(static_cast<uint64_t>(static_cast<UInt128>(wide >> 32)));
    ASSERT_EQ((R(a) * R(b)).RawValue(), expected) << a << " * " << b;
    // FastMul must give the same bits as the operator, also where the product wraps.
    ASSERT_EQ(Fix64::FastMul(R(a), R(b)).RawValue(), expected);
  }
}

TEST(Fix64Arithmetic, DivisionIsTheRoundedSaturatedQuotient) {
  // Against |x| * 2^33 / |y| formed exactly, rounded half away from zero.
  XorShift64 random(0xD1B54A32D192ED03ull);
  for (int i = 0; i < 100000; ++i) {
    const int64_t a = random.Next() >> (i % 50);
    int64_t b = random.Next() >> ((i / 7) % 60);
    // Shifts of up to 59 leave as few as 5 bits, so a zero divisor does turn up. It would raise
    // rather than give a quotient.
    if (b == 0) b = 1;
    // Negated in 128 bits because the magnitude of kMin, 2^63, does not fit in int64_t.
    const UInt128 ua = a < 0 ? static_cast<UInt128>(-static_cast<Int128>(a)) : static_cast<UInt128>(a);
    const UInt128 ub = b < 0 ? static_cast<UInt128>(-static_cast<Int128>(b)) : static_cast<UInt128>(b);
    const bool negative = (a < 0) != (b < 0);
    // 2^63 * 2^33 would need 96 bits: fine in 128.
    const UInt128 q = ((ua << 33) / ub + 1) >> 1;
    int64_t expected;
    // The negative side reaches one further, since 2^63 is a valid magnitude for kMin but not for
    // a positive result.
    if (q > static_cast<UInt128>(kMax) + (negative ? 1 : 0)) {
      expected = negative ? kMin : kMax;
    } else {
      // Negated as unsigned so that a magnitude of 2^63 becomes kMin without signed overflow.
      expected = negative ? static_cast<int64_t>(0 - static_cast<uint64_t>(q)) : static_cast<int64_t>(q);
    }
    ASSERT_EQ((R(a) / R(b)).RawValue(), expected) << a << " / " << b;
  }
}

TEST(Fix64Arithmetic, DivisionByZeroRaises) {
  // Zero over zero raises too. The saturation of large quotients does not extend to a zero
  // divisor.
  for (int64_t x : {int64_t{0}, kOne, kMin, kMax, int64_t{-1}}) {
    EXPECT_THROW(R(x) / Fix64::Zero, Orvane::DivideByZeroException) << x;
  }
}

TEST(Fix64Arithmetic, NegationAndAbsoluteValues) {
  struct Case {
    int64_t x, negated, abs, fastAbs;
  };
  // Only kMin sets the forms apart: its magnitude does not fit, so negation and Abs saturate to
  // kMax, while FastAbs gives kMin back, still negative. Code that needs a non-negative result for
  // every input cannot rely on FastAbs.
  const Case cases[] = {
      {kMin, kMax, kMax, kMin},
      {kMax, -kMax, kMax, kMax},
      {-kOne, kOne, kOne, kOne},
      {0, 0, 0, 0},
      {-1, 1, 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ((-R(c.x)).RawValue(), c.negated) << c.x;
    EXPECT_EQ(Fix64::Abs(R(c.x)).RawValue(), c.abs) << c.x;
    EXPECT_EQ(Fix64::FastAbs(R(c.x)).RawValue(), c.fastAbs) << c.x;
  }
}

TEST(Fix64Arithmetic, ShiftCountsAreTakenModulo64) {
  // A count of 64 acts as 0 and 65 as 1. A native C++ shift by the full width or more is
  // undefined, so the count has to be reduced first.
  EXPECT_EQ((Fix64::One << 64).RawValue(), kOne);
  EXPECT_EQ((Fix64::One << 1).RawValue(), 2 * kOne);
  EXPECT_EQ((Fix64::One >> 65).RawValue(), kOne / 2);
  // The right shift copies the sign bit, so kMin ends as -1, not 1.
  EXPECT_EQ((Fix64::MinValue >> 63).RawValue(), -1);
  // 2^32 moved up by 31 lands on the sign bit: shifts wrap and do not saturate.
  EXPECT_EQ((Fix64::One << 31).RawValue(), kMin);
  EXPECT_EQ((Fix64::One << -1).RawValue(), 0);  // -1 is 63
}

TEST(Fix64Arithmetic, AddOverflowHelperSetsButNeverClears) {
  bool overflow = false;
  EXPECT_EQ(Fix64::AddOverflowHelper(1, 2, overflow), 3);
  EXPECT_FALSE(overflow);
  EXPECT_EQ(Fix64::AddOverflowHelper(kMax, 1, overflow), kMin);
  EXPECT_TRUE(overflow);
  // A later sum that fits leaves the flag set, so one flag can cover a whole chain of additions.
  // The caller must clear it before the first.
  EXPECT_EQ(Fix64::AddOverflowHelper(1, 2, overflow), 3);
  EXPECT_TRUE(overflow);
}

TEST(Fix64Rounding, FloorCeilingRound) {
  struct Case {
    int64_t x, floor, ceiling, round;
  };
  // Halves round to the even neighbour: 2.5 goes to 2 but 3.5 to 4, and the negative rows mirror
  // this. The last row shows that Ceiling and Round do not saturate: the next whole number above
  // kMax is 2^31, which wraps to kMin.
  const Case cases[] = {
      {5 * kOne / 2, 2 * kOne, 3 * kOne, 2 * kOne},        // 2.5
      {7 * kOne / 2, 3 * kOne, 4 * kOne, 4 * kOne},        // 3.5
      {-5 * kOne / 2, -3 * kOne, -2 * kOne, -2 * kOne},    // -2.5
      {-7 * kOne / 2, -4 * kOne, -3 * kOne, -4 * kOne},    // -3.5
      {kOne + 1, kOne, 2 * kOne, kOne},                    // just above 1
      {-1, -kOne, 0, 0},                                   // just below 0
      {3 * kOne, 3 * kOne, 3 * kOne, 3 * kOne},            // whole
      {kMax, kMax - 0xFFFFFFFFLL, kMin, kMin},             // ceiling wraps
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Fix64::Floor(R(c.x)).RawValue(), c.floor) << c.x;
    EXPECT_EQ(Fix64::Ceiling(R(c.x)).RawValue(), c.ceiling) << c.x;
    EXPECT_EQ(Fix64::Round(R(c.x)).RawValue(), c.round) << c.x;
  }
}

TEST(Fix64Conversion, FromFloatingPointTruncatesAndSaturates) {
  const float nanF = std::numeric_limits<float>::quiet_NaN();
  const double nanD = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    int64_t raw;
    int64_t expected;
  };
  // NaN becomes 0 and values out of range stop at the limits. 0.1 * 2^32 is 429496729.6 and is cut
  // to 429496729, while 0.1f is slightly larger and gives 429496736. The double just below 2^31 is
  // 2^31 - 2^-22, so its raw value is 2^63 - 2^10. FromLong does not saturate: 0x100000005 keeps
  // only 5.
  const Case cases[] = {
      {"float NaN", Fix64(nanF).RawValue(), 0},
      {"double NaN", Fix64(nanD).RawValue(), 0},
      {"float 1e30", Fix64(1e30f).RawValue(), kMax},
      {"float -1e30", Fix64(-1e30f).RawValue(), kMin},
      {"double inf", Fix64(inf).RawValue(), kMax},
      {"double -inf", Fix64(-inf).RawValue(), kMin},
      {"float 0.1", Fix64(0.1f).RawValue(), 429496736},
      {"double 0.1 truncates", Fix64(0.1).RawValue(), 429496729},
      {"double -0.1 truncates toward zero", Fix64(-0.1).RawValue(), -429496729},
      {"double 2^31 saturates", Fix64(2147483648.0).RawValue(), kMax},
      {"double -2^31 is exact", Fix64(-2147483648.0).RawValue(), kMin},
      {"double just below 2^31", Fix64(2147483647.9999998).RawValue(), 0x7FFFFFFFFFFFFC00LL},
      {"float -11.776", Fix64(-11.776f).RawValue(), -50577534976},
      {"whole int", Fix64(-3).RawValue(), -3 * kOne},
      {"from long keeps the low 32 bits", Fix64::FromLong(0x100000005LL).RawValue(), 5 * kOne},
      {"from long -1", Fix64::FromLong(-1).RawValue(), -kOne},
  };
  for (const auto& c : cases) EXPECT_EQ(c.raw, c.expected) << c.name;
}

TEST(Fix64Conversion, ToNativeTypes) {
  // The conversion to an integer floors, so -0.5 gives -1, where a C++ cast from double would give
  // 0.
  EXPECT_EQ(static_cast<int64_t>(R(-kOne / 2)), -1);  // toward minus infinity
  EXPECT_EQ(static_cast<int64_t>(R(5 * kOne / 2)), 2);
  EXPECT_EQ(static_cast<float>(R(kOne / 4)), 0.25f);
  EXPECT_EQ(static_cast<double>(R(-3 * kOne / 4)), -0.75);
  // 2^32 + 1 raw needs 33 bits: a float rounds it to 2^32, a double keeps it.
  EXPECT_EQ(static_cast<float>(R(kOne + 1)), 1.0f);
  EXPECT_EQ(static_cast<double>(R(kOne + 1)), 1.0 + 1.0 / 4294967296.0);
  for (int64_t raw : {int64_t{0}, int64_t{1}, kMin, kMax, int64_t{-123456789}}) {
    EXPECT_EQ(Fix64::FromRaw(raw).RawValue(), raw);
  }
}

TEST(Fix64Functions, SqrtAndExp) {
  struct Case {
    const char* name;
    Fix64 value;
    int64_t expected;
  };
  // Sqrt of a negative gives 0 and does not raise. Epsilon is 2^-32, so its root 2^-16 is 0x10000
  // raw. Exp(22) is about 3.6e9, above the 2^31 limit, and Exp(-30) is about 1e-13, below one raw
  // unit of 2.3e-10. Exp(ln2) comes out 16 raw units above 2.
  const Case cases[] = {
      {"sqrt 2", Fix64::Sqrt(Fix64::TWO), 0x16A09E667LL},
      {"sqrt epsilon", Fix64::Sqrt(Fix64::Epsilon), 0x10000},
      {"sqrt of a negative", Fix64::Sqrt(-Fix64::One), 0},
      {"sqrt 9", Fix64::Sqrt(Fix64(9)), 3 * kOne},
      {"sqrt max", Fix64::Sqrt(Fix64::MaxValue), 0xB504F333F9DELL},
      {"exp 1 is one raw unit below e", Fix64::Exp(Fix64::One), 0x2B7E15162LL},
      {"exp 0", Fix64::Exp(Fix64::Zero), kOne},
      {"exp 22 saturates", Fix64::Exp(Fix64(22)), kMax},
      {"exp -30 vanishes", Fix64::Exp(Fix64(-30)), 0},
      {"exp ln2 keeps 24 bits of the argument", Fix64::Exp(Fix64::ln2), 0x200000010LL},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.RawValue(), c.expected) << c.name;
}

TEST(Fix64Trigonometry, ListedValues) {
  struct Case {
    const char* name;
    Fix64 value;
    int64_t expected;
  };
  // These are exact expectations, including small errors: the tangent of pi/4 is one raw unit
  // short of 1. A change in table lookup or interpolation that alters the last bits fails here
  // even if it is more accurate.
  const Case cases[] = {
      {"sin 0", Fix64::Sin(Fix64::Zero), 0},
      {"sin pi/2", Fix64::Sin(Fix64::PiOver2), kOne},
      {"sin pi", Fix64::Sin(Fix64::Pi), 0},
      {"cos 0", Fix64::Cos(Fix64::Zero), kOne},
      {"sin 1", Fix64::Sin(Fix64::One), 0xD76AA478LL},
      {"sin -1", Fix64::Sin(-Fix64::One), -0xD76AA478LL},
      {"cos 1", Fix64::Cos(Fix64::One), 0x8A51407DLL},
      {"sin 2", Fix64::Sin(Fix64::TWO), 0xE8C7B756LL},
      {"tan pi/4", Fix64::Tan(R(0xC90FDAA2LL)), 0xFFFFFFFFLL},
      {"tan 0", Fix64::Tan(Fix64::Zero), 0},
      {"sin -2pi", Fix64::Sin(-Fix64::PiTimes2), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.RawValue(), c.expected) << c.name;
}

// The angle is folded into the first quarter turn, and the two flags report which mirrorings undo
// the fold. Pi folds to 0 with only the vertical flip, and pi/2 folds to 0 with only the
// horizontal one.
TEST(Fix64Trigonometry, ClampSinValue) {
  struct Case {
    const char* name;
    int64_t angle;
    int64_t expected;
    bool flipHorizontal, flipVertical;
  };
  // Negative full turns give 1 and a vertical flip instead of 0. This fits PI_TIMES_2 being 2 * PI
  // + 1: taking PI off a full turn twice leaves one raw unit.
  const Case cases[] = {
      {"zero", 0, 0, false, false},
      {"two pi", Fix64::PI_TIMES_2, 0, false, false},
      {"minus two pi", -Fix64::PI_TIMES_2, 1, false, true},
      {"minus four pi", -2 * Fix64::PI_TIMES_2, 1, false, true},
      {"pi/2", Fix64::PI_OVER_2, 0, true, false},
      {"pi", Fix64::PI, 0, false, true},
      {"just below pi/2", Fix64::PI_OVER_2 - 1, Fix64::PI_OVER_2 - 1, false, false},
  };
  for (const auto& c : cases) {
    // Both flags start as the opposite of what is expected, so the call has to write each of them,
    // including those that end up false.
    bool h = !c.flipHorizontal;
    bool v = !c.flipVertical;
    EXPECT_EQ(Fix64::ClampSinValue(c.angle, h, v), c.expected) << c.name;
    EXPECT_EQ(h, c.flipHorizontal) << c.name;
    EXPECT_EQ(v, c.flipVertical) << c.name;
  }
}

TEST(Fix64Trigonometry, SineFollowsTheCurveEverywhere) {
  // Interpolated table values stay within a few raw units of the true sine,
  // and the table indices stay in range over several turns in both senses.
  for (int64_t raw = -4 * Fix64::PI_TIMES_2; raw <= 4 * Fix64::PI_TIMES_2; raw += 0x12345677LL) {
    const double angle = static_cast<double>(raw) / 4294967296.0;
    const double sine = static_cast<double>(Fix64::Sin(R(raw)));
    const double cosine = static_cast<double>(Fix64::Cos(R(raw)));
    ASSERT_NEAR(sine, std::sin(angle), 1e-8) << raw;
    ASSERT_NEAR(cosine, std::cos(angle), 1e-8) << raw;
    // The fast forms are held only to 1e-4, ten thousand times looser than the 1e-8 above, which
    // is about 43 raw units.
    ASSERT_NEAR(static_cast<double>(Fix64::FastSin(R(raw))), std::sin(angle), 1e-4) << raw;
    ASSERT_NEAR(static_cast<double>(Fix64::FastCos(R(raw))), std::cos(angle), 1e-4) << raw;
  }
}

TEST(Fix64Trigonometry, TangentNearTheQuarterTurnStaysInsideTheTable) {
  // Angles up to and around pi/2 read the last entries of the table.
  for (int64_t raw = Fix64::PI_OVER_2 - 40000; raw <= Fix64::PI_OVER_2 + 40000; raw += 997) {
    const Fix64 t = Fix64::Tan(R(raw));
    // The tangent jumps from large positive to large negative at pi/2. Within 1000 raw units of it
    // the sign is not checked, and the call only has to complete.
    if (raw < Fix64::PI_OVER_2 - 1000) {
      EXPECT_GT(t, Fix64(1000)) << raw;
    } else if (raw > Fix64::PI_OVER_2 + 1000) {
      EXPECT_LT(t, Fix64(-1000)) << raw;
    }
  }
  (void)Fix64::Tan(Fix64::PiOver2);
  (void)Fix64::Tan(-Fix64::PiOver2);
}

// FNV-1a over the little-endian bytes of every entry. The tables were also
// checked entry by entry against an independent high-precision evaluation.
uint64_t Fnv1a(const int64_t* data, int count) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (int i = 0; i < count; ++i) {
    auto v = static_cast<uint64_t>(data[i]);
    // Bytes are taken by shifting, lowest first, so the checksum does not depend on the machine's
    // byte order.
    for (int b = 0; b < 8; ++b) {
      hash ^= (v >> (8 * b)) & 0xFF;
      // The product is meant to wrap modulo 2^64, which is defined for unsigned integers.
      hash *= 0x100000001B3ull;
    }
  }
  return hash;
}

TEST(Fix64Tables, NamedEntriesAndChecksums) {
  // Ties the table size to the last index, 205886, used below, so a resized table stops the build
  // instead of being read at the wrong place.
  static_assert(Fix64::LUT_SIZE == 205887);
  EXPECT_EQ(Fix64::SinLut[0], 0);
  EXPECT_EQ(Fix64::SinLut[1], 0x8000);
  EXPECT_EQ(Fix64::SinLut[205886], 0x100000000LL);
  EXPECT_EQ(Fix64::TanLut[0], 0);
  // The tangent has no finite value at a quarter turn, so the last entry holds the largest raw
  // value.
  EXPECT_EQ(Fix64::TanLut[205886], kMax);
  // The checksums cover the entries that are not named above. A deliberate change to a table needs
  // a new checksum here.
  EXPECT_EQ(Fnv1a(Fix64::SinLut, Fix64::LUT_SIZE), 0xF9B853138BFFCE15ull);
  EXPECT_EQ(Fnv1a(Fix64::TanLut, Fix64::LUT_SIZE), 0xE4400B507BA2A3D7ull);
}

TEST(Fix64Constants, RelationsBetweenTheConstants) {
  EXPECT_EQ(Fix64::PI, 2 * Fix64::PI_OVER_2);
  // Each constant is cut to a whole raw value on its own: pi is 13493037704.52 and two pi is
  // 26986075409.04, so doubling the cut value of pi falls one unit short.
  EXPECT_EQ(Fix64::PI_TIMES_2, 2 * Fix64::PI + 1);
  // LutInterval is the number of table steps per radian: the last index divided by the quarter
  // turn it stands for.
  EXPECT_EQ((Fix64(205886) / Fix64::PiOver2).RawValue(), Fix64::LutInterval.RawValue());
  // The entry at index n is one over n factorial, here 1 / 3! = 1 / 6.
  EXPECT_EQ(Fix64::invFactConsts[3].RawValue(), (Fix64::One / Fix64(6)).RawValue());
}

TEST(Fix64Identity, ComparisonAndHash) {
  EXPECT_EQ(R(5).CompareTo(R(7)), -1);
  EXPECT_EQ(R(7).CompareTo(R(5)), 1);
  EXPECT_EQ(R(5).CompareTo(R(5)), 0);
  EXPECT_TRUE(R(kMin) < R(kMax));
  // The hash folds the upper and lower 32 bits together with exclusive or: 1 ^ 2 = 3. For raw -1
  // both halves are equal and cancel to 0, so different values can share a hash.
  EXPECT_EQ(R(0x0000000100000002LL).GetHashCode(), 3);
  EXPECT_EQ(R(-1).GetHashCode(), 0);
  EXPECT_EQ(Fix64::Sign(R(kMin)), -1);
  EXPECT_EQ(Fix64::Sign(Fix64::Zero), 0);
}

TEST(Fix64Identity, MaximumAndMinimumOfArrays) {
  const Fix64 values[] = {Fix64(3), Fix64(-2), Fix64(7), Fix64(0)};
  EXPECT_EQ(Fix64::Maximum(values), Fix64(7));
  EXPECT_EQ(Fix64::Minimum(values), Fix64(-2));
  // One element is already too few for Maximum, although it would have an obvious answer.
  EXPECT_THROW(Fix64::Maximum(std::span<const Fix64>(values, 1)), Orvane::IndexOutOfRangeException);
  EXPECT_THROW(Fix64::Minimum(std::span<const Fix64>()), Orvane::IndexOutOfRangeException);
}

TEST(Fix64Logarithms, WholePartOfTheBinaryLogarithm) {
  struct Case {
    int64_t x;
    int expected;
  };
  // The logarithm is floored, not rounded: one raw unit below 2 still gives 0, and one below 1
  // gives -1. Raw 1 is 2^-32, hence -32.
  const Case cases[] = {{kOne, 0}, {2 * kOne - 1, 0}, {2 * kOne, 1}, {8 * kOne, 3},
                        {kOne - 1, -1}, {kOne / 2, -1}, {1, -32}, {kMax, 30}};
  for (const auto& c : cases) EXPECT_EQ(Fix64::Log2(R(c.x)), Fix64(c.expected)) << c.x;

  for (int64_t bad : {int64_t{0}, int64_t{-1}, kMin}) {
    try {
      (void)Fix64::Log2(R(bad));
      ADD_FAILURE() << "no error for " << bad;
    } catch (const Orvane::ArgumentOutOfRangeException& error) {
      EXPECT_EQ(error.ParamName(), "value");
      EXPECT_EQ(error.Message(), "Value must be positive.");
    }
  }
  // Powers of two have whole binary logarithms, so these results are exact: 8 gives 3 times the
  // constant for the base, and 64 in base 4 is 6 / 2 = 3.
  EXPECT_EQ(Fix64::Log(R(8 * kOne)), Fix64(3) * Fix64::ln2);
  EXPECT_EQ(Fix64::Log(R(8 * kOne), Fix64(10)), Fix64(3) * Fix64::log10_2);
  EXPECT_EQ(Fix64::Log(R(8 * kOne), Fix64::TWO), Fix64(3));
  EXPECT_EQ(Fix64::Log(R(64 * kOne), Fix64(4)), Fix64(3));
  // The base has to be positive as well as the value.
  EXPECT_THROW(Fix64::Log(Fix64::One, Fix64::Zero), Orvane::ArgumentOutOfRangeException);
}

TEST(Fix64Power, WholeAndFractionalExponents) {
  struct Case {
    const char* name;
    Fix64 value;
    int64_t expected;
  };
  // Whole exponents give exact results, also for a negative base or exponent. The last row reaches
  // a whole product, 0.5 * 2 = 1, from a fractional exponent.
  const Case cases[] = {
      {"base one", Fix64::Pow(Fix64::One, Fix64(123)), kOne},
      {"exponent zero", Fix64::Pow(Fix64(9), Fix64::Zero), kOne},
      {"two to the tenth", Fix64::Pow(Fix64::TWO, Fix64(10)), 1024 * kOne},
      {"two to the minus one", Fix64::Pow(Fix64::TWO, Fix64(-1)), kOne / 2},
      {"minus three cubed", Fix64::Pow(Fix64(-3), Fix64(3)), -27 * kOne},
      {"square root of four by the series path", Fix64::Pow(Fix64(4), R(kOne / 2)), 2 * kOne},
  };
  for (const auto& c : cases) EXPECT_EQ(c.value.RawValue(), c.expected) << c.name;
  // The series path for a non-whole product of exponent and logarithm; with a
  // power of two above one the final product needs more than 64 bits.
  EXPECT_NEAR(static_cast<double>(Fix64::Pow(Fix64::TWO, R(kOne / 2))), std::sqrt(2.0), 1e-8);
  // kOne / 3 is cut to 0x55555555, slightly under a third, so the result can only come near 2.
  EXPECT_NEAR(static_cast<double>(Fix64::Pow(Fix64(8), R(kOne / 3))), 2.0, 1e-7);
}

TEST(Fix64Atan2, AxesAndQuadrants) {
  // On the vertical axis the quotient y / x does not exist, so these results are exact constants.
  // The origin gives 0 instead of raising.
  EXPECT_EQ(Fix64::Atan2(Fix64::One, Fix64::Zero), Fix64::PiOver2);
  EXPECT_EQ(Fix64::Atan2(Fix64::Zero, Fix64::Zero), Fix64::Zero);
  EXPECT_EQ(Fix64::Atan2(-Fix64::One, Fix64::Zero), -Fix64::PiOver2);
  struct Case {
    double y, x;
  };
  // All four quadrants appear, with slopes both above and below 1 in magnitude, such as 3 / 0.5 =
  // 6 and -0.2 / 4 = -0.05.
  const Case cases[] = {{1, 1}, {1, -1}, {-1, -1}, {-1, 1}, {3, 0.5}, {-0.2, 4}, {0.5, -3}};
  for (const auto& c : cases) {
    const double a = static_cast<double>(Fix64::Atan2(Fix64(c.y), Fix64(c.x)));
    // The tolerance of 0.006 radians, about a third of a degree, is far wider than for sine and
    // cosine, so callers should not expect raw-unit accuracy from Atan2.
    EXPECT_NEAR(a, std::atan2(c.y, c.x), 0.006) << c.y << ", " << c.x;
  }
}

}  // namespace
