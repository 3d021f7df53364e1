#pragma once
// Vector2: the single-precision 2D vector of display, input and layout.
//
// Every operation is written out component by component in single precision
// (the project never contracts a*b+c into a fused multiply-add), so the same
// inputs give the same bits on every device.

#include "fixedmath/Fix64Vec2.h"

namespace Engine {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  // Each component converted from fixed point to float.
  explicit Vector2(const FixedMath::Fix64Vec2& v) : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)) {}
  // Each component converted to fixed point (truncated toward zero, saturating).
  explicit operator FixedMath::Fix64Vec2() const { return FixedMath::Fix64Vec2(x, y); }

  static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 One() { return {1.0f, 1.0f}; }

  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator-(Vector2 v) { return {-v.x, -v.y}; }
  friend constexpr Vector2 operator*(Vector2 v, float s) { return {v.x * s, v.y * s}; }
  friend constexpr Vector2 operator*(float s, Vector2 v) { return {v.x * s, v.y * s}; }
  friend constexpr Vector2 operator/(Vector2 v, float s) { return {v.x / s, v.y / s}; }
  Vector2& operator+=(Vector2 o) { return *this = *this + o; }
  Vector2& operator-=(Vector2 o) { return *this = *this - o; }
  Vector2& operator*=(float s) { return *this = *this * s; }
  Vector2& operator/=(float s) { return *this = *this / s; }
  // Exact componentwise equality.
  friend constexpr bool operator==(Vector2 a, Vector2 b) { return a.x == b.x && a.y == b.y; }

  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  float Magnitude() const;
  // The unit vector by the recipe of Vector3::Normalized (same threshold).
  Vector2 Normalized() const;
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
};

}  // namespace Engine
