// Fix64Vec2 and Fix64Vec3: arithmetic, magnitude, normalisation, indexers,
// hashes and text, checked on raw values.

#include <gtest/gtest.h>

#include "fixedmath/RawValues.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec2.h"
#include "fixedmath/Fix64Vec3.h"
#include "fixedmath/IFixVec.h"

using FixedMath::Fix64;
using FixedMath::Fix64Vec2;
using FixedMath::Fix64Vec3;

namespace {

using namespace FixTest;

// Both builders take raw integers, not whole numbers. One is 2^32 raw units, so V2(1, 0) holds the
// smallest positive step on x, while V2(kOne, 0) is a unit vector.
Fix64Vec2 V2(int64_t x, int64_t y) { return {R(x), R(y)}; }
Fix64Vec3 V3(int64_t x, int64_t y, int64_t z) { return {R(x), R(y), R(z)}; }
// Unpacking to an array of raw integers lets one EXPECT_EQ compare the components together and
// print them on a mismatch, without relying on the vectors' own operator==.
std::array<int64_t, 2> Raw(const Fix64Vec2& v) { return {v.x.RawValue(), v.y.RawValue()}; }
std::array<int64_t, 3> Raw(const Fix64Vec3& v) { return {v.x.RawValue(), v.y.RawValue(), v.z.RawValue()}; }

// ---- Fix64Vec3 normalisation and magnitude --------------------------------------

struct Vec3Case {
  const char* name;
  std::array<int64_t, 3> in;
  std::array<int64_t, 3> expected;
};

// Results are pinned to the last raw unit, so a change in how the squares, the root or the
// division round will fail here.
TEST(Fix64Vec3Test, NormalizeGivesExactUnitVectors) {
  // A vector with a single non-zero component gives exactly plus or minus one, even for a raw 1 or
  // MinValue, whose squares would vanish or overflow. The 3-4-0 row gives 0.6 and 0.8, which are
  // 2576980377.6 and 3435973836.8 raw and round to 0x9999999A and 0xCCCCCCCD. In (1, 1, 0) each
  // square is far below one raw unit, so the length is zero and the answer is the zero vector, not
  // a division by zero.
  const Vec3Case cases[] = {
      {"zero vector", {0, 0, 0}, {0, 0, 0}},
      {"positive y axis", {0, 5 * kOne, 0}, {0, kOne, 0}},
      {"negative y axis", {0, -5 * kOne, 0}, {0, -kOne, 0}},
      {"negative z axis, tiny", {0, 0, -1}, {0, 0, -kOne}},
      {"x axis of one raw unit, no division", {1, 0, 0}, {kOne, 0, 0}},
      {"x axis at MinValue", {kMin, 0, 0}, {-kOne, 0, 0}},
      {"3-4-0 triangle", {3 * kOne, 4 * kOne, 0}, {0x9999999A, 0xCCCCCCCD, 0}},
      {"diagonal whose squares vanish", {1, 1, 0}, {0, 0, 0}},
      {"(1, 2, 3)", {kOne, 2 * kOne, 3 * kOne}, {0x446B3B96, 0x88D6772B, 0xCD41B2C1}},
      {"(1, 1, 1)", {kOne, kOne, kOne}, {0x93CD3A2D, 0x93CD3A2D, 0x93CD3A2D}},
      {"(-1, 0, 1)", {-kOne, 0, kOne}, {-0xB504F334LL, 0, 0xB504F334}},
  };
  for (const auto& c : cases) {
    const Fix64Vec3 v = V3(c.in[0], c.in[1], c.in[2]);
    EXPECT_EQ(Raw(v.Normalize()), c.expected) << c.name;
    EXPECT_EQ(Raw(v), c.in) << c.name << ": the vector itself must not change";
  }
}

TEST(Fix64Vec3Test, NormalizeOfNormalisedVectorMayMoveByARawUnit) {
  // Normalising is not idempotent: callers that keep a direction keep the
  // first normalised form (see the ray).
  const Fix64Vec3 once = Fix64Vec3::Ones.Normalize();
  // The first pass gives 0x93CD3A2D per component, so the expected second result is one raw unit
  // higher in each.
  EXPECT_EQ(Raw(once.Normalize()), (std::array<int64_t, 3>{0x93CD3A2E, 0x93CD3A2E, 0x93CD3A2E}));
}

TEST(Fix64Vec3Test, GetMagnitude) {
  struct Case {
    const char* name;
    std::array<int64_t, 3> in;
    int64_t expected;
  };
  // The length of MinValue would be 2^31, one raw unit more than the type can hold, so it
  // saturates to MaxValue. The root is cut, not rounded to nearest: the square root of three is
  // about 7439101573.52 raw and 0x1BB67AE85 is 7439101573. A raw 1 alone keeps its length, but two
  // of them leave the exact path and their squares vanish.
  const Case cases[] = {
      {"zero", {0, 0, 0}, 0},
      {"one negative component is exact", {-7 * kOne, 0, 0}, 7 * kOne},
      {"one tiny component is exact", {0, 0, 1}, 1},
      {"MinValue alone gives MaxValue", {0, kMin, 0}, kMax},
      {"3-4-0", {3 * kOne, 4 * kOne, 0}, 5 * kOne},
      {"square root of three", {kOne, -kOne, kOne}, 0x1BB67AE85},
      {"squares that vanish", {1, 0, 1}, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(V3(c.in[0], c.in[1], c.in[2]).GetMagnitude().RawValue(), c.expected) << c.name;
  }
  // No root is taken here, so 9 + 16 gives exactly 25.
  EXPECT_EQ(V3(3 * kOne, 4 * kOne, 0).GetMagnitudeSquare().RawValue(), 25 * kOne);
}

TEST(Fix64Vec3Test, ToLengthDirect) {
  struct Case {
    const char* name;
    std::array<int64_t, 3> in;
    int64_t length;
    std::array<int64_t, 3> direct;
  };
  // Length and direction follow the same rules as GetMagnitude and Normalize. When the length
  // rounds to zero the direction must be zero too, even though the input is not.
  const Case cases[] = {
      {"zero", {0, 0, 0}, 0, {0, 0, 0}},
      {"3-4-0", {3 * kOne, 4 * kOne, 0}, 5 * kOne, {0x9999999A, 0xCCCCCCCD, 0}},
      {"length vanishes", {1, 1, 0}, 0, {0, 0, 0}},
      {"one raw unit on an axis", {0, -1, 0}, 1, {0, -kOne, 0}},
  };
  for (const auto& c : cases) {
    // Both outputs start with values that no row expects, so a path that returns without writing
    // them, such as an early exit for the zero vector, is caught.
    Fix64 length = R(12345);
    Fix64Vec3 direct = Fix64Vec3::Ones;
    V3(c.in[0], c.in[1], c.in[2]).ToLengthDirect(length, direct);
    EXPECT_EQ(length.RawValue(), c.length) << c.name;
    EXPECT_EQ(Raw(direct), c.direct) << c.name;
  }
}

// ---- Fix64Vec2 -----------------------------------------------------------------------

TEST(Fix64Vec2Test, NormalizedAndMagnitude) {
  struct Case {
    const char* name;
    std::array<int64_t, 2> in;
    int64_t magnitude;
    std::array<int64_t, 2> expected;
  };
  // The length is cut to a raw unit here as well: the square root of two is about 6074000999.95
  // raw and 0x16A09E667 is 6074000999. The components of the diagonal still come out at
  // 0xB504F334, the value nearest to 0.70710678.
  const Case cases[] = {
      {"zero", {0, 0}, 0, {0, 0}},
      // Unlike the 3D vector there is no exact single-axis path.
      {"one raw unit on x vanishes", {1, 0}, 0, {0, 0}},
      {"3-4", {3 * kOne, 4 * kOne}, 5 * kOne, {0x9999999A, 0xCCCCCCCD}},
      {"negative y", {0, -2 * kOne}, 2 * kOne, {0, -kOne}},
      {"diagonal", {kOne, kOne}, 0x16A09E667, {0xB504F334, 0xB504F334}},
  };
  for (const auto& c : cases) {
    const Fix64Vec2 v = V2(c.in[0], c.in[1]);
    // Each operation exists under two names, Magnitude with GetMagnitude and Normalized with
    // Normalize, and both names must give the same raw result.
    EXPECT_EQ(v.Magnitude().RawValue(), c.magnitude) << c.name;
    EXPECT_EQ(v.GetMagnitude().RawValue(), c.magnitude) << c.name;
    EXPECT_EQ(Raw(v.Normalized()), c.expected) << c.name;
    EXPECT_EQ(Raw(v.Normalize()), c.expected) << c.name;
    EXPECT_EQ(Raw(v), c.in) << c.name;
  }
  // The same tiny x component that vanishes in 2D becomes a full unit in 3D, so moving code
  // between the two vector types can change its results.
  EXPECT_EQ(Raw(Fix64Vec3(Fix64::Epsilon, Fix64::Zero, Fix64::Zero).Normalize()), Raw(Fix64Vec3::UnitX));
}

TEST(Fix64Vec2Test, Arithmetic) {
  const Fix64Vec2 a(W(1), W(2));
  const Fix64Vec2 b(W(3), W(-5));
  // With the scalar on the left it is the minuend for each component: 5 - 1 and 5 - 2. The next
  // check swaps the operands and expects the opposite signs.
  EXPECT_EQ(Raw(W(5) - a), (std::array<int64_t, 2>{4 * kOne, 3 * kOne}));
  EXPECT_EQ(Raw(a - W(5)), (std::array<int64_t, 2>{-4 * kOne, -3 * kOne}));
  EXPECT_EQ(Raw(a + W(5)), Raw(W(5) + a));
  EXPECT_EQ(Raw(a + W(5)), (std::array<int64_t, 2>{6 * kOne, 7 * kOne}));
  EXPECT_EQ(Raw(a + b), (std::array<int64_t, 2>{4 * kOne, -3 * kOne}));
  EXPECT_EQ(Raw(a - b), (std::array<int64_t, 2>{-2 * kOne, 7 * kOne}));
  EXPECT_EQ(Raw(-b), (std::array<int64_t, 2>{-3 * kOne, 5 * kOne}));
  EXPECT_EQ(Raw(+b), Raw(b));
  EXPECT_EQ(Raw(a * W(3)), Raw(W(3) * a));
  EXPECT_EQ(Raw(a * W(3)), (std::array<int64_t, 2>{3 * kOne, 6 * kOne}));
  // Division rounds to the nearest raw unit. One third ends in a fraction of a third and goes down
  // to 0x55555555, two thirds ends in two thirds and goes up to 0xAAAAAAAB.
  EXPECT_EQ(Raw(a / W(3)), (std::array<int64_t, 2>{0x55555555, 0xAAAAAAAB}));
  // MinValue has no positive counterpart in the type, so its negation saturates to MaxValue
  // instead of wrapping back to MinValue.
  EXPECT_EQ(Raw(-V2(kMin, 0)), (std::array<int64_t, 2>{kMax, 0}));
  EXPECT_THROW(a / Fix64::Zero, Orvane::DivideByZeroException);
  EXPECT_EQ(a.Dot(b).RawValue(), -7 * kOne);
  // The 2D cross product is a scalar, x1 * y2 - y1 * x2, here 1 * -5 - 2 * 3 = -11. Swapping the
  // operands would flip the sign.
  EXPECT_EQ(a.Cross(b).RawValue(), -11 * kOne);
  EXPECT_EQ(b.MagnitudeSquare().RawValue(), 34 * kOne);
  EXPECT_EQ(b.GetMagnitudeSquare().RawValue(), 34 * kOne);
}

TEST(Fix64Vec2Test, ConstructionAndAccessors) {
  const Fix64Vec2 f(0.1f, -0.1f);
  // These are the raw units of the float nearest to 0.1, which is 13421773 / 2^27 and converts
  // exactly to 429496736. Converting the decimal 0.1 itself would give about 429496730.
  EXPECT_EQ(Raw(f), (std::array<int64_t, 2>{429496736, -429496736}));
  Fix64Vec2 v;
  EXPECT_EQ(Raw(v), Raw(Fix64Vec2::Zeros));
  v.SetX(W(4));
  v.SetY(W(-4));
  EXPECT_EQ(v.X().RawValue(), 4 * kOne);
  EXPECT_EQ(v.Y().RawValue(), -4 * kOne);
  const Fix64Vec2 copy(v);
  EXPECT_TRUE(copy == v);
  EXPECT_FALSE(copy != v);
  EXPECT_TRUE(copy.Equals(v));
  EXPECT_FALSE(copy.Equals(Fix64Vec2(W(4), W(4))));
  EXPECT_EQ(Raw(Fix64Vec2::Ones), (std::array<int64_t, 2>{kOne, kOne}));
  EXPECT_EQ(Raw(Fix64Vec2::UnitX), (std::array<int64_t, 2>{kOne, 0}));
  EXPECT_EQ(Raw(Fix64Vec2::UnitY), (std::array<int64_t, 2>{0, kOne}));
}

// ---- indexers --------------------------------------------------------------------------

TEST(Fix64VecIndexerTest, ReadsAndWritesComponents) {
  Fix64Vec2 v2(W(1), W(2));
  // The non-const indexer returns something that writes through to the vector, which the read of
  // the named field y confirms.
  v2[1] = W(9);
  EXPECT_EQ(v2[0].RawValue(), kOne);
  EXPECT_EQ(v2.y.RawValue(), 9 * kOne);

  Fix64Vec3 v3(W(1), W(2), W(3));
  v3[2] = W(-3);
  // Reading through a const reference selects the const indexer, so both forms are covered.
  const Fix64Vec3& cv3 = v3;
  EXPECT_EQ(cv3[0].RawValue(), kOne);
  EXPECT_EQ(cv3[1].RawValue(), 2 * kOne);
  EXPECT_EQ(cv3[2].RawValue(), -3 * kOne);
}

TEST(Fix64VecIndexerTest, BadIndexRaisesOnReadAndWrite) {
  Fix64Vec2 v2;
  const Fix64Vec2& cv2 = v2;
  // The indices cover one below the range, the first one past the end and one far outside it.
  for (int index : {-1, 2, 100}) {
    // A try block is used instead of EXPECT_THROW because the message text is checked as well.
    // ADD_FAILURE does not throw, so it records the missing exception and the loop goes on.
    try {
      (void)cv2[index];
      ADD_FAILURE() << "read of index " << index;
    } catch (const Orvane::ArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.Message(), "The component index of Vector2 should be 0 or 1.");
    }
    try {
      v2[index] = Fix64::One;
      ADD_FAILURE() << "write of index " << index;
    } catch (const Orvane::ArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.Message(), "The component index of Vector2 should be 0 or 1.");
    }
  }
  // The rejected writes must not have touched either component.
  EXPECT_EQ(Raw(v2), Raw(Fix64Vec2::Zeros));

  Fix64Vec3 v3;
  const Fix64Vec3& cv3 = v3;
  for (int index : {-1, 3}) {
    EXPECT_THROW((void)cv3[index], Orvane::ArgumentOutOfRangeException) << index;
    EXPECT_THROW(v3[index] = Fix64::One, Orvane::ArgumentOutOfRangeException) << index;
  }
}

// Generic code over any fixed-point vector through Dimension and the indexer.
template <FixedMath::IFixVec V>
Fix64 SumOfComponents(const V& v) {
  // The sum relies on a default-constructed Fix64 being zero.
  Fix64 sum;
  for (int i = 0; i < V::Dimension; ++i) sum += v[i];
  return sum;
}

TEST(Fix64VecIndexerTest, GenericCodeSeesDimension) {
  EXPECT_EQ(Fix64Vec2::Dimension, 2);
  EXPECT_EQ(Fix64Vec3::Dimension, 3);
  // Different totals, 1 + 2 = 3 and 1 + 2 + 4 = 7, show that the loop bound follows the dimension
  // of the type and that the last component is not skipped.
  EXPECT_EQ(SumOfComponents(Fix64Vec2(W(1), W(2))).RawValue(), 3 * kOne);
  EXPECT_EQ(SumOfComponents(Fix64Vec3(W(1), W(2), W(4))).RawValue(), 7 * kOne);
}

// ---- Fix64Vec3 arithmetic ------------------------------------------------------------

TEST(Fix64Vec3Test, Arithmetic) {
  const Fix64Vec3 a(W(1), W(2), W(3));
  const Fix64Vec3 b(W(-4), W(5), W(6));
  EXPECT_EQ(Raw(a + b), (std::array<int64_t, 3>{-3 * kOne, 7 * kOne, 9 * kOne}));
  EXPECT_EQ(Raw(a - b), (std::array<int64_t, 3>{5 * kOne, -3 * kOne, -3 * kOne}));
  EXPECT_EQ(Raw(-a), (std::array<int64_t, 3>{-kOne, -2 * kOne, -3 * kOne}));
  EXPECT_EQ(Raw(+a), Raw(a));
  EXPECT_EQ(Raw(a + W(2)), (std::array<int64_t, 3>{3 * kOne, 4 * kOne, 5 * kOne}));
  EXPECT_EQ(Raw(W(2) + a), Raw(a + W(2)));
  EXPECT_EQ(Raw(a.ScalarAdd(W(2))), Raw(a + W(2)));
  EXPECT_EQ(Raw(a - W(2)), (std::array<int64_t, 3>{-kOne, 0, kOne}));
  EXPECT_EQ(Raw(a * W(2)), Raw(W(2) * a));
  EXPECT_EQ(Raw(a * W(2)), (std::array<int64_t, 3>{2 * kOne, 4 * kOne, 6 * kOne}));
  EXPECT_EQ(Raw(a / W(3)), (std::array<int64_t, 3>{0x55555555, 0xAAAAAAAB, kOne}));
  EXPECT_THROW(a / Fix64::Zero, Orvane::DivideByZeroException);
  EXPECT_EQ(a.Dot(b).RawValue(), 24 * kOne);
  // Worked out by component: 2 * 6 - 3 * 5 = -3, 3 * -4 - 1 * 6 = -18 and 1 * 5 - 2 * -4 = 13.
  EXPECT_EQ(Raw(a.Cross(b)), (std::array<int64_t, 3>{-3 * kOne, -18 * kOne, 13 * kOne}));
  // X cross Y giving Z fixes the sign convention of the product; reversed operands would give -Z.
  EXPECT_EQ(Raw(Fix64Vec3::UnitX.Cross(Fix64Vec3::UnitY)), Raw(Fix64Vec3::UnitZ));
}

TEST(Fix64Vec3Test, SubtractingAScalarAddsItsNegation) {
  // -MinValue is MaxValue, so subtracting MinValue adds MaxValue rather than
  // wrapping as a plain raw subtraction would.
  EXPECT_EQ(Raw(Fix64Vec3::Zeros - Fix64::MinValue), (std::array<int64_t, 3>{kMax, kMax, kMax}));
  // Adding MaxValue to one does overflow, and addition wraps: kOne + kMax ends at kMin + kOne - 1.
  // A plain raw subtraction would give kMin + kOne, one unit more.
  EXPECT_EQ(Raw(Fix64Vec3::Ones - Fix64::MinValue),
            (std::array<int64_t, 3>{kMin + kOne - 1, kMin + kOne - 1, kMin + kOne - 1}));
}

TEST(Fix64Vec3Test, ConstructionSetAndConstants) {
  const Fix64Vec3 f(0.1f, -0.1f, 1e30f);
  // A float beyond the range, such as 1e30, saturates to MaxValue.
  EXPECT_EQ(Raw(f), (std::array<int64_t, 3>{429496736, -429496736, kMax}));
  Fix64Vec3 v;
  EXPECT_EQ(Raw(v), Raw(Fix64Vec3::Zeros));
  // Set changes the vector in place and also returns the result, so both are compared.
  const Fix64Vec3 returned = v.Set(W(1), W(2), W(3));
  EXPECT_EQ(Raw(v), (std::array<int64_t, 3>{kOne, 2 * kOne, 3 * kOne}));
  EXPECT_EQ(Raw(returned), Raw(v));
  v.SetX(W(7));
  v.SetY(W(8));
  v.SetZ(W(9));
  EXPECT_EQ((std::array<int64_t, 3>{v.X().RawValue(), v.Y().RawValue(), v.Z().RawValue()}),
            (std::array<int64_t, 3>{7 * kOne, 8 * kOne, 9 * kOne}));
  EXPECT_EQ(Raw(Fix64Vec3::Ones), (std::array<int64_t, 3>{kOne, kOne, kOne}));
  EXPECT_EQ(Raw(Fix64Vec3::UnitX), (std::array<int64_t, 3>{kOne, 0, 0}));
  EXPECT_EQ(Raw(Fix64Vec3::UnitY), (std::array<int64_t, 3>{0, kOne, 0}));
  EXPECT_EQ(Raw(Fix64Vec3::UnitZ), (std::array<int64_t, 3>{0, 0, kOne}));
  const Fix64Vec3 copy(v);
  EXPECT_TRUE(copy == v);
  EXPECT_TRUE(copy.Equals(v));
  // Changing one component at a time by the smallest step shows that equality looks at all three
  // and has no tolerance.
  for (int i = 0; i < 3; ++i) {
    Fix64Vec3 other = v;
    other[i] += Fix64::Epsilon;
    EXPECT_TRUE(other != v) << i;
    EXPECT_FALSE(other.Equals(v)) << i;
  }
}

// ---- hashes and text ----------------------------------------------------------------------

TEST(Fix64VecHashTest, MatchesTheComponentFormula) {
  struct Case2 {
    int64_t x, y;
    uint32_t expected;
  };
  // The inputs are raw components and the expected hashes are fixed numbers, so a change to the
  // hash formula fails here even if equal vectors still hash alike. The casts are needed because a
  // literal above the int64_t maximum may not be narrowed inside braces.
  const Case2 cases2[] = {
      {0, 0, 0},
      {0xFFFFFFFF, 1, 1},
      {static_cast<int64_t>(0x68E25D940ED90475ull), static_cast<int64_t>(0xB6F675CC81E74EF5ull), 0x40114141},
      {static_cast<int64_t>(0x72A74DE452E6B438ull), static_cast<int64_t>(0xE513270E269E0D37ull), 0x15040},
  };
  for (const auto& c : cases2) {
    // The hash is compared as unsigned so that the expected value can be written as a plain hex
    // literal even when the top bit is set.
    EXPECT_EQ(static_cast<uint32_t>(V2(c.x, c.y).GetHashCode()), c.expected) << std::hex << c.x << " " << c.y;
  }
  struct Case3 {
    int64_t x, y, z;
    uint32_t expected;
  };
  const Case3 cases3[] = {
      {0, 0, 0, 0},
      {0x0CCDA80C60762560, 0x2715A0FB919DCC0F, 0x00ADB24AE11B2B6D, 0x20800920},
      {0x523F0824128B2F33, static_cast<int64_t>(0x9818E811892F902Bull), 0x1531985D5D9DC9F8, 0x100000},
  };
  for (const auto& c : cases3) {
    EXPECT_EQ(static_cast<uint32_t>(V3(c.x, c.y, c.z).GetHashCode()), c.expected) << std::hex << c.x;
  }
  EXPECT_EQ(Fix64Vec2::Zeros.GetHashCode(), 0);
  EXPECT_EQ(Fix64Vec3::Zeros.GetHashCode(), 0);
}

TEST(Fix64VecHashTest, EqualVectorsHashAlikeAndWorkAsKeys) {
  const Fix64Vec3 a(W(3), R(-17), R(kMin));
  const Fix64Vec3 b = a;
  EXPECT_EQ(a.GetHashCode(), b.GetHashCode());
  // The sets need both a std::hash specialisation and operator== for the vectors. Since b equals
  // a, three insertions leave two entries.
  std::unordered_set<Fix64Vec3> set3{a, b, Fix64Vec3::UnitX};
  EXPECT_EQ(set3.size(), 2u);
  std::unordered_set<Fix64Vec2> set2{Fix64Vec2::UnitX, Fix64Vec2::UnitX, Fix64Vec2::UnitY};
  EXPECT_EQ(set2.size(), 2u);
}

TEST(Fix64VecTextTest, ToString) {
  // Raw 0x80000000 is half of 2^32 and prints as 0.5; whole values print without a decimal point.
  EXPECT_EQ(Fix64Vec3(W(1), R(0x80000000), W(-2)).ToString(), "(1, 0.5, -2)");
  EXPECT_EQ(Fix64Vec3::Zeros.ToString(), "(0, 0, 0)");
  EXPECT_EQ(Fix64Vec2(R(-0x80000000LL), W(3)).ToString(), "(-0.5, 3)");
  // Epsilon is 2^-32, which needs 32 decimal places to write in full; the text stops after 28.
  // MinValue prints as the whole number -2^31.
  EXPECT_EQ(Fix64Vec2(Fix64::Epsilon, Fix64::MinValue).ToString(), "(0.0000000002328306436538696289, -2147483648)");
}

}  // namespace
