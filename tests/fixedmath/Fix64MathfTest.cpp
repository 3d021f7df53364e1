// Fix64Mathf: clamping, inverse interpolation, minimum, maximum, sum and mean,
// checked on raw values.

#include "fixedmath/Fix64Mathf.h"

#include <gtest/gtest.h>

#include "fixedmath/RawValues.h"

#include <array>
#include <cstdint>
#include <deque>
#include <list>
#include <span>
#include <vector>

#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec2.h"
#include "fixedmath/Fix64Vec3.h"

using FixedMath::Fix64;
using FixedMath::Fix64Mathf;
using FixedMath::Fix64Vec2;
using FixedMath::Fix64Vec3;

namespace {

using namespace FixTest;

TEST(Fix64MathfTest, OneOverTwoIsHalfFromFloat) {
  // Raw values count steps of 2^-32, so one half is 2^31.
  EXPECT_EQ(Fix64Mathf::OneOverTwo.RawValue(), 0x80000000);
  EXPECT_EQ(Fix64Mathf::OneOverTwo, Fix64(0.5f));
}

TEST(Fix64MathfTest, Clamp) {
  struct Case {
    int value, min, max, expected;
  };
  // With min 4 and max 1, the value 2 is both below min and above max. The expected 4 shows that
  // the lower bound is tested first, so swapping the two tests would change this result.
  const Case cases[] = {
      {5, 0, 3, 3}, {-1, 0, 3, 0}, {2, 0, 3, 2}, {0, 0, 3, 0}, {3, 0, 3, 3},
      // With min > max a value below min gives min, one above max gives max.
      {-5, 4, 1, 4}, {2, 4, 1, 4}, {7, 4, 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Fix64Mathf::Clamp(W(c.value), W(c.min), W(c.max)).RawValue(), c.expected * kOne)
        << c.value << " in " << c.min << ".." << c.max;
  }
}

TEST(Fix64MathfTest, InverseLerp) {
  struct Case {
    int zero, one, value;
    int64_t expected;
  };
  // When both ends are equal the result is a half at that point, One below it and Zero above it. A
  // descending range works too: from 4 to 0, the value 1 lies three quarters along. One third
  // truncates to 0x55555555, while 3 to 0 at 1 gives 0xAAAAAAAB, which is One minus that third;
  // truncating two thirds directly would end in AA.
  const Case cases[] = {
      {2, 2, 2, 0x80000000}, {2, 2, 1, kOne},        {2, 2, 3, 0},         {4, 0, 1, 0xC0000000},
      {0, 4, 1, 0x40000000}, {0, 4, -1, 0},          {0, 4, 0, 0},         {0, 4, 4, kOne},
      {0, 4, 5, kOne},       {0, 3, 1, 0x55555555},  {3, 0, 1, 0xAAAAAAAB}, {4, 0, 5, 0},
      {4, 0, -1, kOne},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Fix64Mathf::InverseLerp(W(c.zero), W(c.one), W(c.value)).RawValue(), c.expected)
        << c.zero << ", " << c.one << ", " << c.value;
  }
  // The core alone: Zero at or below min, One above max.
  EXPECT_EQ(Fix64Mathf::InverseLerpCore(W(0), W(4), W(0)).RawValue(), 0);
  // At the upper end the quotient 4/4 is exactly One, so the result meets the clamped value above
  // max without a step.
  EXPECT_EQ(Fix64Mathf::InverseLerpCore(W(0), W(4), W(4)).RawValue(), kOne);
  EXPECT_EQ(Fix64Mathf::InverseLerpCore(W(0), W(4), R(4 * kOne + 1)).RawValue(), kOne);
}

TEST(Fix64MathfTest, MinAndMaxOfTwo) {
  EXPECT_EQ(Fix64Mathf::GetMin(W(1), W(2)).RawValue(), kOne);
  EXPECT_EQ(Fix64Mathf::GetMin(W(2), W(1)).RawValue(), kOne);
  EXPECT_EQ(Fix64Mathf::GetMax(W(1), W(2)).RawValue(), 2 * kOne);
  // The two extremes are further apart than a signed 64-bit difference can hold, so an ordering
  // based on subtraction would wrap and pick the wrong one.
  EXPECT_EQ(Fix64Mathf::GetMax(R(kMin), R(kMax)).RawValue(), kMax);
}

TEST(Fix64MathfTest, MinAndMaxOfArrays) {
  // The smallest value appears twice and neither extreme comes first, so returning the first
  // element would fail.
  const std::vector<Fix64> values{W(3), R(-5), W(7), R(-5), W(0)};
  EXPECT_EQ(Fix64Mathf::GetMin(values).RawValue(), -5);
  EXPECT_EQ(Fix64Mathf::GetMax(values).RawValue(), 7 * kOne);
  const Fix64 single[] = {W(9)};
  EXPECT_EQ(Fix64Mathf::GetMin(single).RawValue(), 9 * kOne);
  EXPECT_EQ(Fix64Mathf::GetMax(std::span<const Fix64>(single)).RawValue(), 9 * kOne);

  // An empty vector or span throws, while an empty list in the next test gives Zero. Changing the
  // container type at a call therefore changes what happens on empty input.
  const std::vector<Fix64> empty;
  EXPECT_THROW(Fix64Mathf::GetMin(empty), Orvane::IndexOutOfRangeException);
  EXPECT_THROW(Fix64Mathf::GetMax(empty), Orvane::IndexOutOfRangeException);
  EXPECT_THROW(Fix64Mathf::GetMin(std::span<const Fix64>()), Orvane::IndexOutOfRangeException);
}

TEST(Fix64MathfTest, MinAndMaxOfSequences) {
  // A list has no contiguous storage and cannot be viewed as a span, so it has to be walked by
  // iterator.
  const std::list<Fix64> values{W(3), R(-5), W(7), W(0)};
  EXPECT_EQ(Fix64Mathf::GetMin(values).RawValue(), -5);
  EXPECT_EQ(Fix64Mathf::GetMax(values).RawValue(), 7 * kOne);
  // All values below zero: the result is not the starting Zero.
  const std::list<Fix64> negative{R(-3), R(-2)};
  EXPECT_EQ(Fix64Mathf::GetMax(negative).RawValue(), -2);
  // The mirror case: a minimum that started from Zero would stay at 0, below both values.
  const std::list<Fix64> positive{R(3), R(2)};
  EXPECT_EQ(Fix64Mathf::GetMin(positive).RawValue(), 2);

  const std::list<Fix64> empty;
  EXPECT_EQ(Fix64Mathf::GetMin(empty).RawValue(), 0);
  EXPECT_EQ(Fix64Mathf::GetMax(empty).RawValue(), 0);
  // A deque can be indexed but is not contiguous, so it cannot be viewed as a span either.
  const std::deque<Fix64> deque{W(4), W(-2), W(6)};
  EXPECT_EQ(Fix64Mathf::GetMin(deque).RawValue(), -2 * kOne);
  EXPECT_EQ(Fix64Mathf::GetMax(deque).RawValue(), 6 * kOne);
}

TEST(Fix64MathfTest, Sum) {
  const std::vector<Fix64> values{W(1), R(2), W(-3)};
  EXPECT_EQ(Fix64Mathf::Sum(values).RawValue(), -2 * kOne + 2);
  EXPECT_EQ(Fix64Mathf::Sum(std::list<Fix64>(values.begin(), values.end())).RawValue(), -2 * kOne + 2);
  EXPECT_EQ(Fix64Mathf::Sum(std::vector<Fix64>{}).RawValue(), 0);
  // Addition wraps and does not saturate: one raw step past the largest value is the smallest.
  EXPECT_EQ(Fix64Mathf::Sum(std::vector<Fix64>{Fix64::MaxValue, Fix64::Epsilon}).RawValue(), kMin);

  // Single raw units in x and y would vanish if a sum lost its low bits, and z cancels to exactly
  // zero.
  const std::vector<Fix64Vec3> vectors{Fix64Vec3(W(1), W(2), W(3)), Fix64Vec3(R(1), R(-1), W(-3))};
  const Fix64Vec3 sum = Fix64Mathf::Sum(vectors);
  EXPECT_EQ(sum.x.RawValue(), kOne + 1);
  EXPECT_EQ(sum.y.RawValue(), 2 * kOne - 1);
  EXPECT_EQ(sum.z.RawValue(), 0);
  EXPECT_EQ(Fix64Mathf::Sum(std::list<Fix64Vec3>{}), Fix64Vec3::Zeros);
}

TEST(Fix64MathfTest, MeanOfScalars) {
  struct Case {
    const char* name;
    std::vector<int64_t> raws;
    int64_t expected;
  };
  // Raw sums of 3 and -3 over two values give 1 and -1, where rounding down would give -2 for the
  // second. Two copies of the largest raw value add up to 2^64 - 2, which wraps to -2, and half of
  // that is -1. No values at all give 0, so the count must be checked before dividing.
  const std::vector<Case> cases{
      {"truncates toward zero", {1, 2}, 1},
      {"truncates toward zero when negative", {-1, -2}, -1},
      {"nothing", {}, 0},
      {"one value", {kMin}, kMin},
      {"whole values", {kOne, 2 * kOne, 6 * kOne}, 3 * kOne},
      // The raw values are summed with wrapping addition.
      {"the sum wraps", {kMax, kMax}, -1},
  };
  for (const auto& c : cases) {
    std::vector<Fix64> values;
    for (int64_t raw : c.raws) values.push_back(R(raw));
    EXPECT_EQ(Fix64Mathf::Mean(values).RawValue(), c.expected) << c.name;
    // The same values go through a list, so both kinds of container must agree on truncation,
    // wrapping and empty input.
    EXPECT_EQ(Fix64Mathf::Mean(std::list<Fix64>(values.begin(), values.end())).RawValue(), c.expected) << c.name;
  }
}

TEST(Fix64MathfTest, MeanOfVectors) {
  // Each component is averaged on its own, and the all-zero vector still counts: the z sum of 3 is
  // divided by three, not by one.
  const std::vector<Fix64Vec3> v3{Fix64Vec3(R(1), R(-1), R(3 * kOne)), Fix64Vec3(R(2), R(-2), R(0)),
                                  Fix64Vec3(R(0), R(0), R(0))};
  const Fix64Vec3 m3 = Fix64Mathf::Mean(v3);
  EXPECT_EQ(m3.x.RawValue(), 1);
  EXPECT_EQ(m3.y.RawValue(), -1);
  EXPECT_EQ(m3.z.RawValue(), kOne);
  EXPECT_EQ(Fix64Mathf::Mean(std::vector<Fix64Vec3>{}), Fix64Vec3::Zeros);

  // Component sums of 3 and -3 over two vectors truncate toward zero, as they do for scalars.
  const std::list<Fix64Vec2> v2{Fix64Vec2(R(1), R(-2)), Fix64Vec2(R(2), R(-1))};
  const Fix64Vec2 m2 = Fix64Mathf::Mean(v2);
  EXPECT_EQ(m2.x.RawValue(), 1);
  EXPECT_EQ(m2.y.RawValue(), -1);
  EXPECT_EQ(Fix64Mathf::Mean(std::list<Fix64Vec2>{}), Fix64Vec2::Zeros);

}

}  // namespace
