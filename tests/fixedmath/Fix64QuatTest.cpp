// Fix64Quat: products, in-place and copying operations, rotations and text,
// checked on raw values.

#include "fixedmath/Fix64Quat.h"

#include <gtest/gtest.h>

#include "fixedmath/RawValues.h"

#include <array>
#include <cstdint>

#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"

using FixedMath::Fix64;
using FixedMath::Fix64Quat;
using FixedMath::Fix64Vec3;

namespace {

using namespace FixTest;

// Components in the constructor's order: x, y, z, w.
Fix64Quat Q(int x, int y, int z, int w) { return Fix64Quat(W(x), W(y), W(z), W(w)); }
// Raw components as (x, y, z, w).
using Raw4 = std::array<int64_t, 4>;
// Flattens a quaternion to its 64-bit raw components in the constructor's order, so EXPECT_EQ
// compares bit for bit, with no tolerance, and prints all four numbers on a mismatch.
Raw4 Raw(const Fix64Quat& q) { return {q.x.RawValue(), q.y.RawValue(), q.z.RawValue(), q.w.RawValue()}; }
std::array<int64_t, 3> Raw(const Fix64Vec3& v) { return {v.x.RawValue(), v.y.RawValue(), v.z.RawValue()}; }

TEST(Fix64QuatTest, ConstructorTakesWLastAndIndexerPutsWFirst) {
  const Fix64Quat q = Q(1, 2, 3, 4);
  EXPECT_EQ(q.W().RawValue(), 4 * kOne);
  EXPECT_EQ(q.X().RawValue(), 1 * kOne);
  EXPECT_EQ(q.Y().RawValue(), 2 * kOne);
  EXPECT_EQ(q.Z().RawValue(), 3 * kOne);
  EXPECT_EQ(q[0].RawValue(), 4 * kOne);
  EXPECT_EQ(q[1].RawValue(), 1 * kOne);
  EXPECT_EQ(q[2].RawValue(), 2 * kOne);
  EXPECT_EQ(q[3].RawValue(), 3 * kOne);
  // The nearest invalid index on each side of 0..3. ADD_FAILURE is reached only if the indexer
  // returns instead of throwing.
  for (int index : {-1, 4}) {
    try {
      (void)q[index];
      ADD_FAILURE() << index;
    } catch (const Orvane::ArgumentOutOfRangeException& e) {
      EXPECT_EQ(e.ParamName(), "") << index;
    }
  }
  // The float 0.1f is 13421773 / 2^27, so times 2^32 it is exactly 429496736. The raw value
  // carries the float's own error, not that of the decimal 0.1.
  EXPECT_EQ(Raw(Fix64Quat(0.1f, -0.1f, 0.5f, 1.0f)), (Raw4{429496736, -429496736, 0x80000000, kOne}));
  EXPECT_EQ(Raw(Fix64Quat::Identity()), (Raw4{0, 0, 0, kOne}));
  // A default quaternion is all zeros, not the identity, so it has no length to normalise by.
  EXPECT_EQ(Raw(Fix64Quat()), (Raw4{0, 0, 0, 0}));
}

TEST(Fix64QuatTest, HamiltonProduct) {
  struct Case {
    const char* name;
    Fix64Quat lhs, rhs;
    Raw4 expected;
  };
  // The i j and j i pair pins the sign convention, since swapped operands would flip k. In the
  // general case w = 4*8 - 1*5 - 2*6 - 3*7 = -6 and x = 4*5 + 1*8 + 2*7 - 3*6 = 24.
  const Case cases[] = {
      {"i j = k", Q(1, 0, 0, 0), Q(0, 1, 0, 0), {0, 0, kOne, 0}},
      {"j i = -k", Q(0, 1, 0, 0), Q(1, 0, 0, 0), {0, 0, -kOne, 0}},
      {"k k = -1", Q(0, 0, 1, 0), Q(0, 0, 1, 0), {0, 0, 0, -kOne}},
      {"general", Q(1, 2, 3, 4), Q(5, 6, 7, 8), {24 * kOne, 48 * kOne, 48 * kOne, -6 * kOne}},
      {"identity on the left", Fix64Quat::Identity(), Q(5, -6, 7, 8), {5 * kOne, -6 * kOne, 7 * kOne, 8 * kOne}},
  };
  for (const auto& c : cases) EXPECT_EQ(Raw(Fix64Quat::Multiply(c.lhs, c.rhs)), c.expected) << c.name;
}

TEST(Fix64QuatTest, AbsAndNormalize) {
  const Fix64Quat q = Q(0, 3, 4, 0);
  EXPECT_EQ(q.AbsSq().RawValue(), 25 * kOne);
  EXPECT_EQ(q.Abs().RawValue(), 5 * kOne);
  EXPECT_EQ(Q(1, 1, 1, 1).Abs().RawValue(), 2 * kOne);

  Fix64Quat n = q;
  const Fix64Quat returned = n.Normalize();
  // 3/5 and 4/5 are not exact in binary: 0.6 * 2^32 = 2576980377.6 rounds up to 0x9999999A, and
  // 0.8 * 2^32 rounds up to 0xCCCCCCCD.
  EXPECT_EQ(Raw(n), (Raw4{0, 0x9999999A, 0xCCCCCCCD, 0}));
  EXPECT_EQ(Raw(returned), Raw(n));
  EXPECT_EQ(Raw(q.GetNormalize()), Raw(n));
  // GetNormalize works on a copy, while Normalize above changed n itself and returned the new
  // value.
  EXPECT_EQ(Raw(q), (Raw4{0, 3 * kOne, 4 * kOne, 0}));

  Fix64Quat zero;
  EXPECT_THROW(zero.Normalize(), Orvane::DivideByZeroException);
  EXPECT_THROW(zero.Devide(Fix64::Zero), Orvane::DivideByZeroException);
}

TEST(Fix64QuatTest, InPlaceOperationsChangeTheQuaternion) {
  Fix64Quat q = Q(1, 2, 3, 4);
  EXPECT_EQ(Raw(q.Conj()), (Raw4{-kOne, -2 * kOne, -3 * kOne, 4 * kOne}));
  EXPECT_EQ(Raw(q), (Raw4{-kOne, -2 * kOne, -3 * kOne, 4 * kOne}));

  q = Q(1, 2, 3, 4);
  EXPECT_EQ(Raw(q.Multiply(W(2))), (Raw4{2 * kOne, 4 * kOne, 6 * kOne, 8 * kOne}));
  EXPECT_EQ(Raw(q), (Raw4{2 * kOne, 4 * kOne, 6 * kOne, 8 * kOne}));
  // Starts from the doubled value left by Multiply: (2, 4, 6, 8) / 4 = (0.5, 1, 1.5, 2). Dropping
  // the line above would change these numbers.
  EXPECT_EQ(Raw(q.Devide(W(4))), (Raw4{0x80000000, kOne, 0x180000000, 2 * kOne}));
  EXPECT_EQ(Raw(q), (Raw4{0x80000000, kOne, 0x180000000, 2 * kOne}));
}

TEST(Fix64QuatTest, InverseLeavesTheQuaternionConjugated) {
  // AbsSq of (1, 2, 3, 4) is 30; k / 30 rounds to nearest.
  const Raw4 inverse{-143165577, -286331153, -429496730, 572662306};
  Fix64Quat q = Q(1, 2, 3, 4);
  // The conjugate divided by AbsSq: x is -1/30, or -143165576.53 raw, which rounds to -143165577.
  // The copying forms must leave q as built, which the third check confirms.
  EXPECT_EQ(Raw(q.GetInverse()), inverse);
  EXPECT_EQ(Raw(q.GetConj()), (Raw4{-kOne, -2 * kOne, -3 * kOne, 4 * kOne}));
  EXPECT_EQ(Raw(q), (Raw4{kOne, 2 * kOne, 3 * kOne, 4 * kOne}));

  // Inverse returns the inverse but leaves q holding only the conjugate, not divided by 30.
  // Callers who want the inverse must take the returned value.
  EXPECT_EQ(Raw(q.Inverse()), inverse);
  EXPECT_EQ(Raw(q), (Raw4{-kOne, -2 * kOne, -3 * kOne, 4 * kOne}));
}

TEST(Fix64QuatTest, IdentityRotatesNothing) {
  const Fix64Vec3 vectors[] = {
      Fix64Vec3(W(1), W(2), W(3)),
      Fix64Vec3(R(-1), R(0x123456789), R(-0x7654321)),
      Fix64Vec3::Zeros,
  };
  // The second vector has set bits down to the lowest places, so a rounding loss anywhere in the
  // rotation would show.
  for (const auto& v : vectors) EXPECT_EQ(Raw(Fix64Quat::Identity().ApplyRotateTo(v)), Raw(v)) << v;
}

TEST(Fix64QuatTest, HalfTurnAboutZIsExact) {
  // The quaternion holds the axis times the sine of half the angle, and the cosine in w. Half of
  // pi gives sine 1 and cosine 0 exactly, so no tolerance is needed.
  const Fix64Quat q = Fix64Quat::FromAngleAxis(Fix64::Pi, Fix64Vec3::UnitZ);
  EXPECT_EQ(Raw(q), (Raw4{0, 0, kOne, 0}));
  EXPECT_EQ(Raw(q.ApplyRotateTo(Fix64Vec3::UnitX)), (std::array<int64_t, 3>{-kOne, 0, 0}));
  EXPECT_EQ(Raw(q), (Raw4{0, 0, kOne, 0}));
  // The axis is normalised first.
  EXPECT_EQ(Raw(Fix64Quat::FromAngleAxis(Fix64::Pi, Fix64Vec3(W(0), W(0), W(5)))), Raw(q));
  EXPECT_EQ(Raw(Fix64Quat::FromAngleAxis(Fix64::Zero, Fix64Vec3::UnitY)), Raw(Fix64Quat::Identity()));
}

TEST(Fix64QuatTest, RotationsComposeInTheirOrder) {
  const Fix64Quat i = Fix64Quat::FromAngleAxis(Fix64::Pi, Fix64Vec3::UnitX);
  const Fix64Quat j = Fix64Quat::FromAngleAxis(Fix64::Pi, Fix64Vec3::UnitY);
  EXPECT_EQ(Raw(i), (Raw4{kOne, 0, 0, 0}));
  EXPECT_EQ(Raw(j), (Raw4{0, kOne, 0, 0}));

  // ApplyRotateTo(begin) is q * begin.
  EXPECT_EQ(Raw(i.ApplyRotateTo(j)), (Raw4{0, 0, kOne, 0}));
  EXPECT_EQ(Raw(i), (Raw4{kOne, 0, 0, 0}));

  // RotateBy(rotation) makes q rotation * q.
  Fix64Quat q = i;
  q.RotateBy(j);
  // j i = -k, whereas i j = k above, so the sign alone shows on which side the new rotation is
  // multiplied.
  EXPECT_EQ(Raw(q), (Raw4{0, 0, -kOne, 0}));

  Fix64Quat r = Fix64Quat::Identity();
  r.RotateBy(Fix64::Pi, Fix64Vec3::UnitZ);
  EXPECT_EQ(Raw(r), (Raw4{0, 0, kOne, 0}));
  r.RotateBy(Fix64::Pi, Fix64Vec3::UnitZ);
  // Two half turns give k k = -1. This is the same rotation as the identity with the opposite
  // sign, and the sign is kept, so comparing components is not the same as comparing rotations.
  EXPECT_EQ(Raw(r), (Raw4{0, 0, 0, -kOne}));

  Fix64Quat zero;
  // Any product with the zero quaternion is zero, so it fails as Normalize does on zero.
  EXPECT_THROW(zero.RotateBy(j), Orvane::DivideByZeroException);
}

TEST(Fix64QuatTest, QuickSmallRotateBy) {
  // p = (1, (0, 0, 2) / 2) = (w 1, z 1); p * identity = p, normalised by Sqrt(2).
  Fix64Quat q = Fix64Quat::Identity();
  q.QuickSmallRotateBy(Fix64Vec3(W(0), W(0), W(2)));
  // 1 / Sqrt(2) times 2^32 is about 3037000499.97, which rounds to 0xB504F334.
  EXPECT_EQ(Raw(q), (Raw4{0, 0, 0xB504F334, 0xB504F334}));

  // The step multiplies from the left: with p = 1 + k, p i = i + j and p j = j - i.
  Fix64Quat a = Q(1, 0, 0, 0);
  a.QuickSmallRotateBy(Fix64Vec3(W(0), W(0), W(2)));
  EXPECT_EQ(Raw(a), (Raw4{0xB504F334, 0xB504F334, 0, 0}));
  Fix64Quat b = Q(0, 1, 0, 0);
  b.QuickSmallRotateBy(Fix64Vec3(W(0), W(0), W(2)));
  // The LL suffix is needed: without it the hex literal is a 32-bit unsigned int, and its negation
  // would wrap to a positive number.
  EXPECT_EQ(Raw(b), (Raw4{-0xB504F334LL, 0xB504F334, 0, 0}));
}

TEST(Fix64QuatTest, ToString) {
  // The text follows the constructor's order, with w last, unlike the indexer.
  EXPECT_EQ(Q(1, 2, 3, 4).ToString(), "xyzw = (1, 2, 3, 4)");
  EXPECT_EQ(Fix64Quat(R(0x80000000), W(0), W(-1), W(1)).ToString(), "xyzw = (0.5, 0, -1, 1)");
}

}  // namespace
