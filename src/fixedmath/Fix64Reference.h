#pragma once
// Fix64Reference: the first, step-by-step forms of the Fix64 multiply and
// divide, kept beside the fast forms that Fix64 uses so that a differential
// check can compare the two on any operands (tests/fixedmath and
// tools/fixdiff). Nothing in the table simulation calls these.
//
// Multiply splits each operand into a signed high and an unsigned low half
// and sums three 64-bit partial products. Divide is a long division a few
// bits at a time: it forms |x| * 2^33 / |y| rounded down, saturating when
// that needs more than 64 bits, then rounds the one extra fraction bit half
// away from zero and applies the sign.

#include "fixedmath/Fix64.h"

namespace FixedMath {

class Fix64Reference {
 public:
  static constexpr Fix64 Multiply(Fix64 x, Fix64 y) {
    const int64_t xhi = x.RawValue() >> 32;
    const int64_t yhi = y.RawValue() >> 32;
    const uint64_t xlo = static_cast<uint64_t>(x.RawValue()) & 0xFFFFFFFFull;
    const uint64_t ylo = static_cast<uint64_t>(y.RawValue()) & 0xFFFFFFFFull;
    const uint64_t a = static_cast<uint64_t>(xhi) * static_cast<uint64_t>(y.RawValue());
    const uint64_t b = static_cast<uint64_t>(yhi) * xlo;
    const uint64_t c = (xlo * ylo) >> 32;
    return Fix64::FromRaw(static_cast<int64_t>(a + b + c));
  }

  // Raises DivideByZeroException for a zero divisor, like Fix64's operator/.
  static Fix64 Divide(Fix64 x, Fix64 y);
};

}  // namespace FixedMath
