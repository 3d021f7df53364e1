#include "fixedmath/Fix64Reference.h"

#include "fixedmath/Exceptions.h"

namespace FixedMath {

Fix64 Fix64Reference::Divide(Fix64 x, Fix64 y) {
  const int64_t xl = x.RawValue();
  const int64_t yl = y.RawValue();
  if (yl == 0) throw Orvane::DivideByZeroException();

  const bool negative = ((xl ^ yl) & Fix64::MIN_VALUE) != 0;
  uint64_t remainder = xl >= 0 ? static_cast<uint64_t>(xl) : 0 - static_cast<uint64_t>(xl);
  uint64_t divider = yl >= 0 ? static_cast<uint64_t>(yl) : 0 - static_cast<uint64_t>(yl);
  uint64_t quotient = 0;
  int bitPos = Fix64::NUM_BITS / 2 + 1;

  // Strip trailing zeros of the divider four bits at a time.
  while ((divider & 0xF) == 0 && bitPos >= 4) {
    divider >>= 4;
    bitPos -= 4;
  }

  while (remainder != 0 && bitPos >= 0) {
    int shift = Fix64::Clz(remainder);
    if (shift > bitPos) shift = bitPos;
    remainder <<= shift;
    bitPos -= shift;

    const uint64_t d = remainder / divider;
    remainder %= divider;

    if ((d & ~(~0ull >> bitPos)) != 0) return negative ? Fix64::MinValue : Fix64::MaxValue;
    quotient += d << bitPos;
    remainder <<= 1;
    --bitPos;
  }

  // The quotient holds one fraction bit more than the result: round it half
  // away from zero.
  uint64_t magnitude = (quotient + 1) >> 1;
  if (negative) magnitude = 0 - magnitude;
  return Fix64::FromRaw(static_cast<int64_t>(magnitude));
}

}  // namespace FixedMath
