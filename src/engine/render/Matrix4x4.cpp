/*
 * Builds and combines the matrices that carry a point from object space to clip space, and inverts
 * them for the way back. The builders start from the identity that a default Matrix4x4 holds and
 * write only the entries that differ, so the untouched ones matter as much as the assigned ones.
 * Products apply their right-hand factor first, and MultiplyPoint finishes a projection by
 * dividing by w.
 */
#include "engine/render/Matrix4x4.h"

#include <cmath>

namespace Engine {

// Each column is a rotated axis times that axis's scale, and the last column is the position. The
// quaternion must be of unit length, or the matrix gains extra scaling and skew. A quarter turn
// about y has wy = yy = 0.5, so the x axis lands on (0, 0, -1) and the z axis on (1, 0, 0).
Matrix4x4 Matrix4x4::TRS(Vector3 p, Quaternion q, Vector3 s) {
  const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
  const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
  const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
  Matrix4x4 r;
  r.At(0, 0) = (1.0f - 2.0f * (yy + zz)) * s.x;
  r.At(1, 0) = 2.0f * (xy + wz) * s.x;
  r.At(2, 0) = 2.0f * (xz - wy) * s.x;
  r.At(0, 1) = 2.0f * (xy - wz) * s.y;
  r.At(1, 1) = (1.0f - 2.0f * (xx + zz)) * s.y;
  r.At(2, 1) = 2.0f * (yz + wx) * s.y;
  r.At(0, 2) = 2.0f * (xz + wy) * s.z;
  r.At(1, 2) = 2.0f * (yz - wx) * s.z;
  r.At(2, 2) = (1.0f - 2.0f * (xx + yy)) * s.z;
  r.At(0, 3) = p.x;
  r.At(1, 3) = p.y;
  r.At(2, 3) = p.z;
  return r;
}

// Copies z into w, so that the later divide shrinks distant points. With n = 1 and f = 3 the depth
// row is 2z - 3: z = 1 gives -1 / 1 = -1, and z = 3 gives 3 / 3 = 1. The near and far depths must
// differ, and the aspect must not be zero.
Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float n, float f) {
  const float t = 1.0f / std::tan(fov * Quaternion::DEG_TO_RAD * 0.5f);
  Matrix4x4 r;
  // Clears the identity's 1 at (3, 3), which would otherwise make w equal to z + 1.
  r.m.fill(0.0f);
  r.At(0, 0) = t / aspect;
  r.At(1, 1) = t;
  r.At(2, 2) = (f + n) / (f - n);
  r.At(2, 3) = -2.0f * f * n / (f - n);
  r.At(3, 2) = 1.0f;
  return r;
}

// Keeps the identity's bottom row, so w stays 1 and size does not depend on depth. With size 5 and
// aspect 2, x = 10 and y = 5 land on the edge at 1.
Matrix4x4 Matrix4x4::Orthographic(float size, float aspect, float n, float f) {
  Matrix4x4 r;
  r.At(0, 0) = 1.0f / (size * aspect);
  r.At(1, 1) = 1.0f / size;
  r.At(2, 2) = 2.0f / (f - n);
  r.At(2, 3) = -(f + n) / (f - n);
  return r;
}

// The sum goes into a separate result, so a matrix may be multiplied by itself or assigned over
// one of its factors.
Matrix4x4 operator*(const Matrix4x4& a, const Matrix4x4& b) {
  Matrix4x4 r;
  for (int c = 0; c < 4; ++c) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += a.At(row, k) * b.At(k, c);
      r.At(row, c) = sum;
    }
  }
  return r;
}

Vector4 Matrix4x4::operator*(Vector4 v) const {
  return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z + At(0, 3) * v.w,
          At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z + At(1, 3) * v.w,
          At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z + At(2, 3) * v.w,
          At(3, 0) * v.x + At(3, 1) * v.y + At(3, 2) * v.z + At(3, 3) * v.w};
}

Vector3 Matrix4x4::MultiplyPoint(Vector3 p) const {
  const Vector4 v = *this * Vector4{p.x, p.y, p.z, 1.0f};
  // A point with w = 0 has no finite image, so it is returned undivided. A negative w, as for a
  // point behind a perspective camera, is still divided and flips x and y.
  if (v.w == 0.0f) return {v.x, v.y, v.z};
  return {v.x / v.w, v.y / v.w, v.z / v.w};
}

Vector3 Matrix4x4::MultiplyVector(Vector3 v) const {
  return {At(0, 0) * v.x + At(0, 1) * v.y + At(0, 2) * v.z, At(1, 0) * v.x + At(1, 1) * v.y + At(1, 2) * v.z,
          At(2, 0) * v.x + At(2, 1) * v.y + At(2, 2) * v.z};
}

// A rotation's inverse is its transpose, and the translation becomes the old one turned back and
// negated. This fails for a scaled matrix: a scale of 2 would stay 2 instead of becoming 0.5.
Matrix4x4 Matrix4x4::InverseRigid() const {
  Matrix4x4 r;
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) r.At(i, j) = At(j, i);
  }
  const Vector3 t{At(0, 3), At(1, 3), At(2, 3)};
  const Vector3 back = r.MultiplyVector(t);
  r.At(0, 3) = -back.x;
  r.At(1, 3) = -back.y;
  r.At(2, 3) = -back.z;
  return r;
}

Matrix4x4 Matrix4x4::Inverse() const {
  // Cofactor expansion (the classic 4x4 adjugate), in double for stability.
  double a[16], inv[16];
  for (std::size_t i = 0; i < 16; ++i) a[i] = m[i];
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
           a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
           a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
           a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
            a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
            a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
  // Reuses the cofactors already computed to expand the determinant along a[0] to a[3].
  const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  // Only an exact zero counts as singular; a nearly singular matrix goes on and yields very large
  // entries.
  if (det == 0.0) return Identity();
  Matrix4x4 r;
  for (std::size_t i = 0; i < 16; ++i) r.m[i] = static_cast<float>(inv[i] / det);
  return r;
}

}  // namespace Engine
