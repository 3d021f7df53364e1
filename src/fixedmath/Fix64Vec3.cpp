/*
 * Checked component access, length, direction and text for the 3D vector. GetMagnitude and
 * Normalize first count the non-zero components: none gives zero, one is answered without squaring
 * or a root, and two or more go through the sum of squares. Squares of very small components can
 * vanish, so a computed length is tested for zero before anything is divided by it.
 */
#include "fixedmath/Fix64Vec3.h"

#include <ostream>

#include "fixedmath/Exceptions.h"

namespace FixedMath {

namespace {

// Being noreturn, it lets the switches below end in a default branch that yields no value.
[[noreturn]] void ThrowBadIndex() { throw Orvane::ArgumentOutOfRangeException("index"); }

// The sum of the squares of the non-zero components, x first, then y, then z
// (wrapping addition, so the same as GetMagnitudeSquare()).
Fix64 SumOfNonZeroSquares(const Fix64Vec3& v) {
  Fix64 sum = Fix64::Zero;
  if (v.x != Fix64::Zero) sum += v.x * v.x;
  if (v.y != Fix64::Zero) sum += v.y * v.y;
  if (v.z != Fix64::Zero) sum += v.z * v.z;
  return sum;
}

int CountNonZero(const Fix64Vec3& v) {
  return (v.x != Fix64::Zero ? 1 : 0) + (v.y != Fix64::Zero ? 1 : 0) + (v.z != Fix64::Zero ? 1 : 0);
}

}  // namespace

Fix64& Fix64Vec3::operator[](int index) {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: ThrowBadIndex();
  }
}

Fix64 Fix64Vec3::operator[](int index) const {
  switch (index) {
    case 0: return x;
    case 1: return y;
    case 2: return z;
    default: ThrowBadIndex();
  }
}

Fix64 Fix64Vec3::GetMagnitude() const {
  switch (CountNonZero(*this)) {
    case 0: return Fix64::Zero;
    case 1:
      if (x != Fix64::Zero) return Fix64::Abs(x);
      if (y != Fix64::Zero) return Fix64::Abs(y);
      return Fix64::Abs(z);
    // For (3, 4, 0) the count is 2, the sum is 25 and the length is 5.
    default: return Fix64::Sqrt(SumOfNonZeroSquares(*this));
  }
}

Fix64Vec3 Fix64Vec3::Normalize() const {
  switch (CountNonZero(*this)) {
    case 0: return Zeros;
    case 1:
      if (x != Fix64::Zero) return x > Fix64::Zero ? UnitX : -UnitX;
      if (y != Fix64::Zero) return y > Fix64::Zero ? UnitY : -UnitY;
      return z > Fix64::Zero ? UnitZ : -UnitZ;
    default: {
      const Fix64 m = GetMagnitude();
      // Two or more non-zero components can still have squares that all vanish; without this test
      // the division would raise DivideByZeroException.
      if (m == Fix64::Zero) return Zeros;
      return {x / m, y / m, z / m};
    }
  }
}

void Fix64Vec3::ToLengthDirect(Fix64& length, Fix64Vec3& direct) const {
  if (x == Fix64::Zero && y == Fix64::Zero && z == Fix64::Zero) {
    length = Fix64::Zero;
    direct = Zeros;
    return;
  }
  // length is written before the components are read again below, so it must not refer to a
  // component of this vector.
  length = GetMagnitude();
  direct = length != Fix64::Zero ? Fix64Vec3(x / length, y / length, z / length) : Zeros;
}

std::string Fix64Vec3::ToString() const {
  // Built by appending: prepending to a temporary string trips a false
  // -Wrestrict warning of g++ 12 at -O3.
  std::string text("(");
  text.append(x.ToString()).append(", ").append(y.ToString()).append(", ").append(z.ToString()).append(")");
  return text;
}

std::ostream& operator<<(std::ostream& os, const Fix64Vec3& value) { return os << value.ToString(); }

}  // namespace FixedMath
