#pragma once
// Vector3: the single-precision 3D vector of scene positions and display
// points.
//
// Every operation is written out component by component in single precision
// (the project never contracts a*b+c into a fused multiply-add), so the same
// inputs give the same bits on every device. Normalisation in particular is
// one fixed recipe, because table normals are computed with it.

#include "fixedmath/Fix64Vec3.h"

namespace Engine {

struct Vector3 {
  // Below this length a vector normalises to zero.
  static constexpr float NORMALIZE_EPSILON = 1e-5f;

  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
  // Each component converted from fixed point to float.
  explicit Vector3(const FixedMath::Fix64Vec3& v)
      : x(static_cast<float>(v.x)), y(static_cast<float>(v.y)), z(static_cast<float>(v.z)) {}
  // Each component converted to fixed point (truncated toward zero, saturating).
  explicit operator FixedMath::Fix64Vec3() const { return FixedMath::Fix64Vec3(x, y, z); }

  static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }

  friend constexpr Vector3 operator+(Vector3 a, Vector3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vector3 operator-(Vector3 a, Vector3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vector3 operator-(Vector3 v) { return {-v.x, -v.y, -v.z}; }
  friend constexpr Vector3 operator*(Vector3 v, float s) { return {v.x * s, v.y * s, v.z * s}; }
  friend constexpr Vector3 operator*(float s, Vector3 v) { return {v.x * s, v.y * s, v.z * s}; }
  friend constexpr Vector3 operator/(Vector3 v, float s) { return {v.x / s, v.y / s, v.z / s}; }
  Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  Vector3& operator*=(float s) { return *this = *this * s; }
  Vector3& operator/=(float s) { return *this = *this / s; }
  // Exact componentwise equality.
  friend constexpr bool operator==(Vector3 a, Vector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

  static constexpr float Dot(Vector3 a, Vector3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
  static constexpr Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  // x*x + y*y + z*z, summed left to right in single precision.
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  // The single-precision square root of SqrMagnitude().
  float Magnitude() const;
  // m = Magnitude(); when m > NORMALIZE_EPSILON each component divided by m,
  // otherwise the zero vector.
  Vector3 Normalized() const;
  void Normalize() { *this = Normalized(); }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
};

}  // namespace Engine
