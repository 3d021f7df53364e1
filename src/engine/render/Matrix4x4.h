#pragma once
// Matrix4x4: a single-precision 4x4 matrix for the renderer, column major
// (m[column * 4 + row]), acting on column vectors, the layout OpenGL reads.
//
// Camera space looks down +z: x to the right of the screen, y up, z the
// depth in front of the camera. The projections map that space to OpenGL's
// clip space with the near plane at depth -1 and the far plane at +1.

#include <array>

#include "engine/Quaternion.h"
#include "engine/Vector3.h"

namespace Engine {

struct Vector4 {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 0.0f;
};

struct Matrix4x4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4x4 Identity() { return {}; }
  float& At(int row, int column) { return m[static_cast<std::size_t>(column * 4 + row)]; }
  float At(int row, int column) const { return m[static_cast<std::size_t>(column * 4 + row)]; }

  // Translation, then rotation, then scale applied to a point (T * R * S).
  static Matrix4x4 TRS(Vector3 position, Quaternion rotation, Vector3 scale);
  // Vertical field of view in degrees, width over height, near and far depth.
  static Matrix4x4 Perspective(float fovDegrees, float aspect, float nearDepth, float farDepth);
  // Half the visible height, width over height, near and far depth.
  static Matrix4x4 Orthographic(float size, float aspect, float nearDepth, float farDepth);

  friend Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b);
  Vector4 operator*(Vector4 v) const;
  Vector3 MultiplyPoint(Vector3 p) const;  // with the divide by w
  Vector3 MultiplyVector(Vector3 v) const;  // rotation and scale only
  // The inverse of a rigid transform (rotation and translation only).
  Matrix4x4 InverseRigid() const;
  // The general inverse (the identity for a singular matrix).
  Matrix4x4 Inverse() const;
};

}  // namespace Engine
