#pragma once
// Fix64Differential: the pieces of the differential check of Fix64's fast
// multiply and divide against their step-by-step forms in Fix64Reference,
// shared by the fixed-point tests and tools/fixdiff so that both compare the
// same thing.
//
// An operation's outcome is its raw result, or the fact that it raised
// (a zero divisor); two forms agree on a pair of operands when their
// outcomes are equal bit for bit. The edge values are the operands where a
// form is most likely to slip: 0, +-1, +-2, +-3, the extremes, and every
// +-2^k and +-2^k +- 1 (One, halves, whole powers of two and their
// neighbours among them); the check takes every pair of them.

#include <cstdint>
#include <vector>

#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Reference.h"

namespace FixedMath {

class Fix64Differential {
 public:
  using Operation = Fix64 (*)(Fix64, Fix64);

  // The raw result, or the fact that the operation raised.
  struct Outcome {
    bool raised;
    int64_t raw;
    friend bool operator==(const Outcome&, const Outcome&) = default;
  };

  // A fast form and the reference form it must agree with.
  struct Check {
    const char* name;
    Operation fast;
    Operation reference;
  };

  static Fix64 FastMultiply(Fix64 x, Fix64 y) { return x * y; }
  static Fix64 FastDivide(Fix64 x, Fix64 y) { return x / y; }

  static constexpr Check kMultiply = {"multiply", FastMultiply, Fix64Reference::Multiply};
  static constexpr Check kFastMul = {"FastMul", Fix64::FastMul, Fix64Reference::Multiply};
  static constexpr Check kDivide = {"divide", FastDivide, Fix64Reference::Divide};

  static Outcome Run(Operation op, int64_t x, int64_t y) {
    try {
      return {false, op(Fix64::FromRaw(x), Fix64::FromRaw(y)).RawValue()};
    } catch (const Orvane::DivideByZeroException&) {
      return {true, 0};
    }
  }

  static std::vector<int64_t> EdgeValues() {
    std::vector<int64_t> values = {0, 1, -1, 2, -2, 3, -3, Fix64::MIN_VALUE, Fix64::MIN_VALUE + 1, Fix64::MAX_VALUE,
                                   Fix64::MAX_VALUE - 1};
    for (int k = 1; k < 63; ++k) {
      const int64_t p = int64_t{1} << k;
      for (int64_t v : {p, p - 1, p + 1}) {
        values.push_back(v);
        values.push_back(-v);
      }
    }
    return values;
  }
};

}  // namespace FixedMath
