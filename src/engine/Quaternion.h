#pragma once
// Quaternion: the single-precision rotation of scene objects and display
// models, (x, y, z) the vector part and w the scalar part.

#include "engine/Vector3.h"
#include "fixedmath/Fix64Quat.h"

namespace Engine {

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;

  constexpr Quaternion() = default;
  constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}
  // Components (x, y, z, w) each converted from fixed point to float.
  explicit Quaternion(const FixedMath::Fix64Quat& q)
      : x(static_cast<float>(q.x)), y(static_cast<float>(q.y)), z(static_cast<float>(q.z)), w(static_cast<float>(q.w)) {}
  // Components each converted to fixed point (truncated toward zero, saturating).
  explicit operator FixedMath::Fix64Quat() const { return FixedMath::Fix64Quat(x, y, z, w); }

  static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  // The Hamilton product: rotating by b, then by a.
  friend constexpr Quaternion operator*(Quaternion a, Quaternion b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
  }
  // The vector rotated by this (unit) quaternion.
  friend constexpr Vector3 operator*(Quaternion q, Vector3 v) {
    // v + 2w(u x v) + 2u x (u x v), with u the vector part.
    const Vector3 u{q.x, q.y, q.z};
    const Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * q.w + Vector3::Cross(u, t);
  }
  // Exact componentwise equality.
  friend constexpr bool operator==(Quaternion a, Quaternion b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
  }

  static constexpr float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
  // The conjugate divided by the squared length; the identity for a zero quaternion.
  Quaternion Inverse() const;
  // This quaternion divided by its length; the identity for a zero quaternion.
  Quaternion Normalized() const;
};

}  // namespace Engine
