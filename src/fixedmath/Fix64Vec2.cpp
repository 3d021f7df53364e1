/*
 * Gives Fix64Vec2 its checked indexing, length, normalisation and text form; both index operators
 * send a bad index to one throwing helper.
 */
#include "fixedmath/Fix64Vec2.h"

#include <ostream>

#include "fixedmath/Exceptions.h"

namespace FixedMath {

namespace {

[[noreturn]] void ThrowBadIndex() {
  throw Orvane::ArgumentOutOfRangeException("index", "The component index of Vector2 should be 0 or 1.");
}

}  // namespace

Fix64& Fix64Vec2::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    default: ThrowBadIndex();
  }
}

Fix64 Fix64Vec2::operator[](int index) const {
  switch (index) {
    case 0: return x;
    case 1: return y;
    default: ThrowBadIndex();
  }
}

Fix64 Fix64Vec2::Magnitude() const { return Fix64::Sqrt(x * x + y * y); }

Fix64Vec2 Fix64Vec2::Normalized() const {
  if (x == Fix64::Zero && y == Fix64::Zero) return Zeros;
  const Fix64 m = Magnitude();
  // Needed besides the test above: the squares of tiny components can vanish in fixed point. With
  // x at raw 1 (2^-32) and y zero, x * x is 2^-64, below one raw unit, so m is Zero and the
  // division would raise.
  if (m == Fix64::Zero) return Zeros;
  return {x / m, y / m};
}

std::string Fix64Vec2::ToString() const {
  // Built by appending: prepending to a temporary string trips a false
  // -Wrestrict warning of g++ 12 at -O3.
  std::string text("(");
  text.append(x.ToString()).append(", ").append(y.ToString()).append(")");
  return text;
}

std::ostream& operator<<(std::ostream& os, const Fix64Vec2& value) { return os << value.ToString(); }

}  // namespace FixedMath
