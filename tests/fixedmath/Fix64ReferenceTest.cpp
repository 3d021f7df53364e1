// The fast multiply and divide of Fix64 against their step-by-step forms in
// Fix64Reference, bit for bit: every pair of a set of edge values, operands
// around the division's saturation limit, every power-of-two divisor, and a
// reproducible random sample. tools/fixdiff runs the same comparison on far
// more random operands.

#include "fixedmath/Fix64Reference.h"

#include <gtest/gtest.h>

#include "fixedmath/Fix64Differential.h"
#include "fixedmath/RawValues.h"

#include <cstdint>
#include <vector>

using FixedMath::Fix64Differential;

namespace {

using namespace FixTest;

using Check = Fix64Differential::Check;

const Check& kDivide = Fix64Differential::kDivide;
const Check kOperations[] = {Fix64Differential::kMultiply, Fix64Differential::kFastMul, kDivide};

void ExpectSame(const Check& c, int64_t x, int64_t y) {
  ASSERT_EQ(Fix64Differential::Run(c.fast, x, y), Fix64Differential::Run(c.reference, x, y))
      << c.name << " raw " << x << ", raw " << y;
}

TEST(Fix64Reference, FastFormsAgreeOnEveryPairOfEdgeValues) {
  const std::vector<int64_t> edges = Fix64Differential::EdgeValues();
  for (const auto& c : kOperations) {
    for (int64_t x : edges) {
      for (int64_t y : edges) ExpectSame(c, x, y);
    }
  }
}

TEST(Fix64Reference, DivisionAgreesAroundItsSaturationLimit) {
  // |x| * 2^33 / |y| reaches 2^64 where |y| = |x| >> 31: divisors just below,
  // at and just above that limit, with every sign.
  XorShift64 random(0x243F6A8885A308D3ull);
  for (int i = 0; i < 100000; ++i) {
    const int64_t x = random.Next() >> (i % 32);
    const uint64_t magnitude = x >= 0 ? static_cast<uint64_t>(x) : 0 - static_cast<uint64_t>(x);
    for (int64_t delta = -2; delta <= 2; ++delta) {
      const int64_t y = static_cast<int64_t>(magnitude >> 31) + delta;
      ExpectSame(kDivide, x, y);
      ExpectSame(kDivide, x, -y);
    }
  }
}

TEST(Fix64Reference, DivisionAgreesForEveryPowerOfTwoDivisor) {
  XorShift64 random(0x13198A2E03707344ull);
  for (int i = 0; i < 20000; ++i) {
    const int64_t x = random.Next() >> (i % 64);
    for (int k = 0; k < 63; ++k) {
      ExpectSame(kDivide, x, int64_t{1} << k);
      ExpectSame(kDivide, x, -(int64_t{1} << k));
    }
    ExpectSame(kDivide, x, kMin);
  }
}

TEST(Fix64Reference, FastFormsAgreeOnRandomOperands) {
  // Each operand shifted right by a varying amount, so that all magnitudes
  // and both signs are drawn often.
  XorShift64 random(0xA4093822299F31D0ull);
  for (const auto& c : kOperations) {
    for (int i = 0; i < 1000000; ++i) {
      const int64_t shifts = random.Next();
      const int64_t x = random.Next() >> (shifts & 63);
      const int64_t y = random.Next() >> ((shifts >> 6) & 63);
      ExpectSame(c, x, y);
    }
  }
}

}  // namespace
