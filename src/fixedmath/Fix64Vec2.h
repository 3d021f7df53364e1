#pragma once
// Fix64Vec2: the fixed-point 2D vector (for instance the cue's hit point on
// the cue ball). Every operation is built from Fix64 operations only, so the
// results are the same bits on every device.

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>

#include "fixedmath/Fix64.h"
#include "fixedmath/IFixVec.h"

namespace FixedMath {

class Fix64Vec2 {
 public:
  static constexpr int Dimension = 2;

  static const Fix64Vec2 Zeros;
  static const Fix64Vec2 Ones;
  static const Fix64Vec2 UnitX;
  static const Fix64Vec2 UnitY;

  Fix64 x;
  Fix64 y;

  constexpr Fix64Vec2() = default;
  constexpr Fix64Vec2(Fix64 x_, Fix64 y_) : x(x_), y(y_) {}
  // Each component converted from float (truncated toward zero, saturating).
  Fix64Vec2(float x_, float y_) : x(x_), y(y_) {}

  constexpr Fix64 X() const { return x; }
  constexpr Fix64 Y() const { return y; }
  constexpr void SetX(Fix64 value) { x = value; }
  constexpr void SetY(Fix64 value) { y = value; }

  // Index 0 is x, 1 is y; any other index raises ArgumentOutOfRangeException
  // ("The component index of Vector2 should be 0 or 1."), on read and write.
  Fix64& operator[](int index);
  Fix64 operator[](int index) const;

  // ---- arithmetic (componentwise Fix64 operations) ----------------------------
  friend constexpr Fix64Vec2 operator+(Fix64Vec2 v) { return v; }
  friend constexpr Fix64Vec2 operator-(Fix64Vec2 v) { return {-v.x, -v.y}; }
  friend constexpr Fix64Vec2 operator+(Fix64Vec2 a, Fix64Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Fix64Vec2 operator-(Fix64Vec2 a, Fix64Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Fix64Vec2 operator+(Fix64Vec2 v, Fix64 s) { return {v.x + s, v.y + s}; }
  friend constexpr Fix64Vec2 operator+(Fix64 s, Fix64Vec2 v) { return {v.x + s, v.y + s}; }
  friend constexpr Fix64Vec2 operator-(Fix64Vec2 v, Fix64 s) { return {v.x - s, v.y - s}; }
  friend constexpr Fix64Vec2 operator-(Fix64 s, Fix64Vec2 v) { return {s - v.x, s - v.y}; }
  friend constexpr Fix64Vec2 operator*(Fix64Vec2 v, Fix64 s) { return {v.x * s, v.y * s}; }
  friend constexpr Fix64Vec2 operator*(Fix64 s, Fix64Vec2 v) { return {v.x * s, v.y * s}; }
  // Raises DivideByZeroException for a zero divisor.
  friend Fix64Vec2 operator/(Fix64Vec2 v, Fix64 s) { return {v.x / s, v.y / s}; }

  friend constexpr bool operator==(Fix64Vec2 a, Fix64Vec2 b) { return a.x == b.x && a.y == b.y; }
  friend constexpr bool operator!=(Fix64Vec2 a, Fix64Vec2 b) { return !(a == b); }
  constexpr bool Equals(Fix64Vec2 other) const { return *this == other; }

  // hx AND (hy + 0x2AAAAAAA) AND 0x55555555, wrapping 32-bit arithmetic.
  constexpr int32_t GetHashCode() const {
    const uint32_t hx = static_cast<uint32_t>(x.GetHashCode());
    const uint32_t hy = static_cast<uint32_t>(y.GetHashCode());
    return static_cast<int32_t>(hx & (hy + 0x2AAAAAAAu) & 0x55555555u);
  }

  constexpr Fix64 Dot(Fix64Vec2 rhs) const { return x * rhs.x + y * rhs.y; }
  constexpr Fix64 Cross(Fix64Vec2 rhs) const { return x * rhs.y - y * rhs.x; }

  constexpr Fix64 MagnitudeSquare() const { return x * x + y * y; }
  constexpr Fix64 GetMagnitudeSquare() const { return MagnitudeSquare(); }
  // Sqrt(x*x + y*y).
  Fix64 Magnitude() const;
  Fix64 GetMagnitude() const { return Magnitude(); }
  // The unit vector; Zeros when both components are zero or the magnitude
  // is zero (components so small that their squares vanish). This vector is
  // left unchanged.
  Fix64Vec2 Normalized() const;
  Fix64Vec2 Normalize() const { return Normalized(); }

  // "(x, y)" with the decimal texts of the components.
  std::string ToString() const;
};

inline constexpr Fix64Vec2 Fix64Vec2::Zeros = Fix64Vec2(Fix64::Zero, Fix64::Zero);
inline constexpr Fix64Vec2 Fix64Vec2::Ones = Fix64Vec2(Fix64::One, Fix64::One);
inline constexpr Fix64Vec2 Fix64Vec2::UnitX = Fix64Vec2(Fix64::One, Fix64::Zero);
inline constexpr Fix64Vec2 Fix64Vec2::UnitY = Fix64Vec2(Fix64::Zero, Fix64::One);

static_assert(IFixVec<Fix64Vec2>);

std::ostream& operator<<(std::ostream& os, const Fix64Vec2& value);

}  // namespace FixedMath

template <>
struct std::hash<FixedMath::Fix64Vec2> {
  size_t operator()(const FixedMath::Fix64Vec2& v) const noexcept {
    return static_cast<size_t>(static_cast<uint32_t>(v.GetHashCode()));
  }
};
