#pragma once
// Shorthands shared by the fixed-point tests: raw constants, value makers and
// a small reproducible generator of operands.

#include <cstdint>

#include "fixedmath/Fix64.h"

namespace FixTest {

constexpr int64_t kOne = FixedMath::Fix64::ONE;
constexpr int64_t kMax = FixedMath::Fix64::MAX_VALUE;
constexpr int64_t kMin = FixedMath::Fix64::MIN_VALUE;

// A value from its raw bits, and a whole value.
inline FixedMath::Fix64 R(int64_t raw) { return FixedMath::Fix64::FromRaw(raw); }
inline FixedMath::Fix64 W(int value) { return FixedMath::Fix64(value); }

// xorshift64: the same operands on every run and every machine.
class XorShift64 {
 public:
  explicit XorShift64(uint64_t seed) : state_(seed) {}
  int64_t Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return static_cast<int64_t>(state_);
  }

 private:
  uint64_t state_;
};

}  // namespace FixTest
