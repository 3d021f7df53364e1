#pragma once
// The 128-by-64-bit division whose quotient fits in 64 bits: the one step
// of the Fix64 division that needs a wide divide.
//
// For high < d, (high * 2^64 + low) / d < 2^64, so the quotient is a 64-bit
// integer. On x86-64 that is exactly what the `div` instruction computes (it
// faults only when the quotient does not fit, which high < d rules out).
// Elsewhere the compiler's unsigned 128-bit division gives the same integer
// (aarch64 has no such instruction; the runtime library divides).

#include <cassert>
#include <cstdint>

#include "fixedmath/Int128.h"

namespace FixedMath {

// floor((high * 2^64 + low) / d); requires high < d.
inline uint64_t DivideNarrowing(uint64_t high, uint64_t low, uint64_t d) {
  assert(high < d);
#if defined(__x86_64__)
  uint64_t quotient = 0;
  uint64_t remainder = 0;
  __asm__("divq %[d]" : "=a"(quotient), "=d"(remainder) : "a"(low), "d"(high), [d] "rm"(d) : "cc");
  return quotient;
#else
  return static_cast<uint64_t>(((static_cast<UInt128>(high) << 64) | low) / d);
#endif
}

}  // namespace FixedMath
