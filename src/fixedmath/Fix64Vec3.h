#pragma once
// Fix64Vec3: the fixed-point 3D vector of every position, velocity, spin,
// normal and impulse of the table simulation. Every operation is built from
// Fix64 operations only, so the results are the same bits on every device.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "fixedmath/Fix64.h"
#include "fixedmath/IFixVec.h"

namespace FixedMath {

class Fix64Vec3 {
 public:
  static constexpr int Dimension = 3;

  static const Fix64Vec3 Zeros;
  static const Fix64Vec3 Ones;
  static const Fix64Vec3 UnitX;
  static const Fix64Vec3 UnitY;
  static const Fix64Vec3 UnitZ;

  Fix64 x;
  Fix64 y;
  Fix64 z;

  constexpr Fix64Vec3() = default;
  constexpr Fix64Vec3(Fix64 x_, Fix64 y_, Fix64 z_) : x(x_), y(y_), z(z_) {}
  // Each component converted from float (truncated toward zero, saturating).
  Fix64Vec3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

  constexpr Fix64 X() const { return x; }
  constexpr Fix64 Y() const { return y; }
  constexpr Fix64 Z() const { return z; }
  constexpr void SetX(Fix64 value) { x = value; }
  constexpr void SetY(Fix64 value) { y = value; }
  constexpr void SetZ(Fix64 value) { z = value; }

  // Overwrites the three components and returns the vector.
  constexpr Fix64Vec3 Set(Fix64 x_, Fix64 y_, Fix64 z_) {
    x = x_;
    y = y_;
    z = z_;
    return *this;
  }

  // Index 0 is x, 1 is y, 2 is z; any other index raises
  // ArgumentOutOfRangeException, on read and write.
  Fix64& operator[](int index);
  Fix64 operator[](int index) const;

  // ---- arithmetic (componentwise Fix64 operations) ----------------------------
  constexpr Fix64Vec3 ScalarAdd(Fix64 s) const { return {x + s, y + s, z + s}; }

  friend constexpr Fix64Vec3 operator+(Fix64Vec3 v) { return v; }
  friend constexpr Fix64Vec3 operator-(Fix64Vec3 v) { return {-v.x, -v.y, -v.z}; }
  friend constexpr Fix64Vec3 operator+(Fix64Vec3 a, Fix64Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Fix64Vec3 operator-(Fix64Vec3 a, Fix64Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Fix64Vec3 operator+(Fix64Vec3 v, Fix64 s) { return v.ScalarAdd(s); }
  friend constexpr Fix64Vec3 operator+(Fix64 s, Fix64Vec3 v) { return v.ScalarAdd(s); }
  // Adds the negated scalar: subtracting MinValue therefore adds MaxValue.
  friend constexpr Fix64Vec3 operator-(Fix64Vec3 v, Fix64 s) { return v.ScalarAdd(-s); }
  friend constexpr Fix64Vec3 operator*(Fix64Vec3 v, Fix64 s) { return {v.x * s, v.y * s, v.z * s}; }
  friend constexpr Fix64Vec3 operator*(Fix64 s, Fix64Vec3 v) { return {v.x * s, v.y * s, v.z * s}; }
  // Raises DivideByZeroException for a zero divisor.
  friend Fix64Vec3 operator/(Fix64Vec3 v, Fix64 s) { return {v.x / s, v.y / s, v.z / s}; }

  friend constexpr bool operator==(Fix64Vec3 a, Fix64Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
  friend constexpr bool operator!=(Fix64Vec3 a, Fix64Vec3 b) { return !(a == b); }
  constexpr bool Equals(Fix64Vec3 other) const { return *this == other; }

  // hx AND (hy + 0x09249249) AND (hz + 0x12492492) AND 0x24924924, wrapping
  // 32-bit arithmetic.
  constexpr int32_t GetHashCode() const {
    const uint32_t hx = static_cast<uint32_t>(x.GetHashCode());
    const uint32_t hy = static_cast<uint32_t>(y.GetHashCode());
    const uint32_t hz = static_cast<uint32_t>(z.GetHashCode());
    return static_cast<int32_t>(hx & (hy + 0x09249249u) & (hz + 0x12492492u) & 0x24924924u);
  }

  constexpr Fix64 Dot(Fix64Vec3 rhs) const { return x * rhs.x + y * rhs.y + z * rhs.z; }
  constexpr Fix64Vec3 Cross(Fix64Vec3 rhs) const {
    return {y * rhs.z - z * rhs.y, z * rhs.x - x * rhs.z, x * rhs.y - y * rhs.x};
  }

  constexpr Fix64 GetMagnitudeSquare() const { return x * x + y * y + z * z; }
  // Zero for the zero vector; the exact absolute value when only one
  // component is non-zero; otherwise Sqrt of the sum of the squares.
  Fix64 GetMagnitude() const;
  // The unit vector, this vector left unchanged. A vector along one axis
  // gives that unit axis (or its negation) without a division, however
  // short it is; otherwise Zeros when the magnitude comes out Zero.
  Fix64Vec3 Normalize() const;
  // Length and direction in one pass: (Zero, Zeros) for the zero vector and
  // a Zeros direction whenever the length comes out Zero.
  void ToLengthDirect(Fix64& length, Fix64Vec3& direct) const;

  // "(x, y, z)" with the decimal texts of the components.
  std::string ToString() const;
};

inline constexpr Fix64Vec3 Fix64Vec3::Zeros = Fix64Vec3(Fix64::Zero, Fix64::Zero, Fix64::Zero);
inline constexpr Fix64Vec3 Fix64Vec3::Ones = Fix64Vec3(Fix64::One, Fix64::One, Fix64::One);
inline constexpr Fix64Vec3 Fix64Vec3::UnitX = Fix64Vec3(Fix64::One, Fix64::Zero, Fix64::Zero);
inline constexpr Fix64Vec3 Fix64Vec3::UnitY = Fix64Vec3(Fix64::Zero, Fix64::One, Fix64::Zero);
inline constexpr Fix64Vec3 Fix64Vec3::UnitZ = Fix64Vec3(Fix64::Zero, Fix64::Zero, Fix64::One);

static_assert(IFixVec<Fix64Vec3>);

std::ostream& operator<<(std::ostream& os, const Fix64Vec3& value);

}  // namespace FixedMath

template <>
struct std::hash<FixedMath::Fix64Vec3> {
  size_t operator()(const FixedMath::Fix64Vec3& v) const noexcept {
    return static_cast<size_t>(static_cast<uint32_t>(v.GetHashCode()));
  }
};
