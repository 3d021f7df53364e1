// A short tour of the fixed-point number: a few values with their raw bits
// and their wire text, and a ball rolling to rest under a constant
// deceleration, stepped at the table's fixed step.

#include <cinttypes>
#include <cstdio>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;

namespace {

void Show(const char* label, Fix64 value) {
  std::printf("  %-12s raw 0x%016" PRIX64 "  text %s\n", label, static_cast<uint64_t>(value.RawValue()),
              value.ToString().c_str());
}

}  // namespace

int main() {
  std::printf("Fixed-point values (Q31.32):\n");
  Show("1 / 3", Fix64::One / Fix64(3));
  Show("sqrt(2)", Fix64::Sqrt(Fix64::TWO));
  Show("sin(1)", Fix64::Sin(Fix64::One));
  Show("cos(1)", Fix64::Cos(Fix64::One));
  Show("exp(1)", Fix64::Exp(Fix64::One));
  Show("pi", Fix64::Pi);

  const Fix64 third = Fix64::One / Fix64(3);
  const Fix64 back = Fix64::Parse(third.ToString());
  std::printf("\nWire text round trip of 1/3: %s -> raw 0x%016" PRIX64 " (%" PRId64 " raw unit(s) lost)\n",
              third.ToString().c_str(), static_cast<uint64_t>(back.RawValue()),
              third.RawValue() - back.RawValue());

  // A ball rolling along x with a constant deceleration until it stops.
  const Fix64 dt = Fix64(0.01667f);
  const Fix64 deceleration = Fix64(2);
  Fix64Vec3 position = Fix64Vec3::Zeros;
  Fix64 speed = Fix64(3);
  int steps = 0;
  while (speed > Fix64::Zero) {
    position = position + Fix64Vec3::UnitX * (speed * dt);
    speed = Fix64::Maximum(Fix64::Zero, speed - deceleration * dt);
    ++steps;
  }
  std::printf("\nRolling ball: stopped after %d steps at %s\n", steps, position.ToString().c_str());
  return 0;
}
