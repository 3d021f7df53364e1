#include "engine/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {

// An angle in degrees folded into [0, 360).
float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0.0f) d += 360.0f;
  if (d >= 360.0f) d -= 360.0f;
  return d;
}

// The quaternion of an orthonormal basis given as the columns (x, y, z) of
// a rotation matrix: the largest of the four squared components is found
// from the trace (or a diagonal entry), the other three from the off-diagonal
// sums and differences, which keeps the division well away from zero.
Quaternion FromBasis(Vector3 bx, Vector3 by, Vector3 bz) {
  const float m00 = bx.x, m10 = bx.y, m20 = bx.z;
  const float m01 = by.x, m11 = by.y, m21 = by.z;
  const float m02 = bz.x, m12 = bz.y, m22 = bz.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return q.Normalized();
}

}  // namespace

Quaternion Quaternion::Inverse() const {
  const float n = Dot(*this, *this);
  if (n == 0.0f) return Identity();
  return {-x / n, -y / n, -z / n, w / n};
}

Quaternion Quaternion::Normalized() const {
  const float m = std::sqrt(Dot(*this, *this));
  if (m == 0.0f) return Identity();
  return {x / m, y / m, z / m, w / m};
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
  const Vector3 n = axis.Normalized();
  if (n == Vector3::Zero()) return Identity();
  const float half = degrees * DEG_TO_RAD * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float ex, float ey, float ez) {
  const float hx = ex * DEG_TO_RAD * 0.5f, hy = ey * DEG_TO_RAD * 0.5f, hz = ez * DEG_TO_RAD * 0.5f;
  const Quaternion qx{std::sin(hx), 0.0f, 0.0f, std::cos(hx)};
  const Quaternion qy{0.0f, std::sin(hy), 0.0f, std::cos(hy)};
  const Quaternion qz{0.0f, 0.0f, std::sin(hz), std::cos(hz)};
  return qy * (qx * qz);
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up) {
  const Vector3 f = forward.Normalized();
  if (f == Vector3::Zero()) return Identity();
  Vector3 r = Vector3::Cross(up, f).Normalized();
  if (r == Vector3::Zero()) {
    // Up runs along forward: take the world axis least aligned with it.
    const float ax = std::fabs(f.x), ay = std::fabs(f.y), az = std::fabs(f.z);
    const Vector3 other = (ax <= ay && ax <= az) ? Vector3::Right() : (ay <= az ? Vector3::Up() : Vector3::Forward());
    r = Vector3::Cross(other, f).Normalized();
  }
  const Vector3 u = Vector3::Cross(f, r);
  return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
  const Vector3 a = from.Normalized(), b = to.Normalized();
  if (a == Vector3::Zero() || b == Vector3::Zero()) return Identity();
  const float d = std::clamp(Vector3::Dot(a, b), -1.0f, 1.0f);
  Vector3 axis = Vector3::Cross(a, b);
  if (axis.Magnitude() <= Vector3::NORMALIZE_EPSILON) {
    if (d > 0.0f) return Identity();
    // Opposite directions: half a turn about any axis square to a.
    axis = Vector3::Cross(std::fabs(a.x) < 0.9f ? Vector3::Right() : Vector3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  return AngleAxis(std::acos(d) * RAD_TO_DEG, axis);
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
  const float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
  return std::acos(d) * 2.0f * RAD_TO_DEG;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  a = a.Normalized();
  b = b.Normalized();
  float d = Dot(a, b);
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  float wa, wb;
  if (d > 0.9995f) {
    // Nearly the same rotation: a normalised straight blend.
    wa = 1.0f - t;
    wb = t;
  } else {
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    wa = std::sin((1.0f - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.Normalized();
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  const float t = std::min(1.0f, maxDegrees / angle);
  if (t >= 1.0f) return to;
  return Slerp(from, to, std::max(t, 0.0f));
}

Vector3 Quaternion::EulerAngles() const {
  // With R = Ry Rx Rz: R12 = -sin x, R02 = sin y cos x, R22 = cos y cos x,
  // R10 = cos x sin z, R11 = cos x cos z.
  const Quaternion q = Normalized();
  const float r12 = 2.0f * (q.y * q.z - q.w * q.x);
  const float r02 = 2.0f * (q.x * q.z + q.w * q.y);
  const float r22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
  const float r10 = 2.0f * (q.x * q.y + q.w * q.z);
  const float r11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  const float sx = std::clamp(-r12, -1.0f, 1.0f);
  const float ex = std::asin(sx);
  float ey, ez;
  if (std::fabs(sx) < 0.9999f) {
    ey = std::atan2(r02, r22);
    ez = std::atan2(r10, r11);
  } else {
    // Gimbal lock: only y + z (or y - z) is fixed; z is taken as 0.
    const float r00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
    const float r20 = 2.0f * (q.x * q.z - q.w * q.y);
    ey = std::atan2(-r20, r00);
    ez = 0.0f;
  }
  return {Wrap360(ex * RAD_TO_DEG), Wrap360(ey * RAD_TO_DEG), Wrap360(ez * RAD_TO_DEG)};
}

}  // namespace Engine
