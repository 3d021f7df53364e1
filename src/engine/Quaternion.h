#pragma once
// Quaternion: the single-precision rotation of scene objects and display
// models, (x, y, z) the vector part and w the scalar part.
//
// Euler angles are in degrees and compose in one order: about z first, then
// about x, then about y (q = qy * qx * qz). Each axis turns by the right-hand
// rule, so a positive angle about the vertical axis y turns +z toward +x and
// a positive angle about x turns +y toward +z.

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

  static constexpr float DEG_TO_RAD = 0.017453292f;
  static constexpr float RAD_TO_DEG = 57.29578f;

  // The rotation by degrees about axis (normalised here; a zero axis gives
  // the identity).
  static Quaternion AngleAxis(float degrees, Vector3 axis);
  // The rotation by Euler angles in degrees: z, then x, then y.
  static Quaternion Euler(float x, float y, float z);
  static Quaternion Euler(Vector3 degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  // The rotation that turns +z to forward and +y as close to up as it can.
  // A zero forward gives the identity; an up parallel to forward is replaced
  // by the axis least aligned with forward.
  static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
  // The shortest rotation turning direction from into direction to.
  static Quaternion FromToRotation(Vector3 from, Vector3 to);
  // The angle in degrees between two rotations (0..180).
  static float Angle(Quaternion a, Quaternion b);
  // Spherical interpolation along the shorter arc, t clamped to 0..1.
  static Quaternion Slerp(Quaternion a, Quaternion b, float t);
  // Turns from toward to by at most maxDegrees (a negative step turns away
  // until opposite); reaches to exactly when within the step.
  static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegrees);
  // The Euler angles in degrees, each in [0, 360), that Euler() turns back
  // into this rotation. At x = +-90 degrees z is taken as 0.
  Vector3 EulerAngles() const;
};

}  // namespace Engine
