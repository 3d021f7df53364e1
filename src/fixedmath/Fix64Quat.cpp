/*
 * Carries out quaternion arithmetic and 3D rotation on Fix64 components. The rotation methods rest
 * on the static two-quaternion Multiply, and those that turn a product into an orientation
 * normalise it, so rounding does not build up in its length over repeated steps. The Get forms run
 * the in-place operation on a local copy. Components are indexed w first but constructed w last.
 */
#include "fixedmath/Fix64Quat.h"

#include <ostream>

#include "fixedmath/Exceptions.h"

namespace FixedMath {

Fix64 Fix64Quat::operator[](int index) const {
  switch (index) {
    case 0: return w;
    case 1: return x;
    case 2: return y;
    case 3: return z;
    default: throw Orvane::ArgumentOutOfRangeException();
  }
}

Fix64 Fix64Quat::Abs() const { return Fix64::Sqrt(w * w + x * x + y * y + z * z); }

Fix64Quat Fix64Quat::Conj() {
  x = -x;
  y = -y;
  z = -z;
  return *this;
}

Fix64Quat Fix64Quat::Devide(Fix64 m) {
  w = w / m;
  x = x / m;
  y = y / m;
  z = z / m;
  return *this;
}

Fix64Quat Fix64Quat::Multiply(Fix64 m) {
  w = w * m;
  x = x * m;
  y = y * m;
  z = z * m;
  return *this;
}

// Abs() is evaluated before Devide changes a component, so all four share one divisor; a zero
// length raises DivideByZeroException.
Fix64Quat Fix64Quat::Normalize() { return Devide(Abs()); }

Fix64Quat Fix64Quat::Inverse() {
  Conj();
  Fix64Quat result = *this;
  // Conj only flips signs, so AbsSq is the same before and after it. Dividing the copy leaves this
  // quaternion as the plain conjugate.
  return result.Devide(AbsSq());
}

Fix64Quat Fix64Quat::GetConj() const {
  Fix64Quat copy = *this;
  return copy.Conj();
}

Fix64Quat Fix64Quat::GetInverse() const {
  Fix64Quat copy = *this;
  return copy.Inverse();
}

Fix64Quat Fix64Quat::GetNormalize() const {
  Fix64Quat copy = *this;
  return copy.Normalize();
}

Fix64Quat Fix64Quat::Multiply(const Fix64Quat& lhs, const Fix64Quat& rhs) {
  const Fix64 lw = lhs.w, lx = lhs.x, ly = lhs.y, lz = lhs.z;
  const Fix64 rw = rhs.w, rx = rhs.x, ry = rhs.y, rz = rhs.z;
  const Fix64 nw = lw * rw - lx * rx - ly * ry - lz * rz;
  const Fix64 nx = lw * rx + lx * rw + ly * rz - lz * ry;
  const Fix64 ny = lw * ry - lx * rz + ly * rw + lz * rx;
  const Fix64 nz = lw * rz + lx * ry - ly * rx + lz * rw;
  return Fix64Quat(nx, ny, nz, nw);
}

Fix64Quat Fix64Quat::FromAngleAxis(Fix64 angle, const Fix64Vec3& axis) {
  const Fix64 half = angle / Fix64::TWO;
  const Fix64Vec3 n = axis.Normalize();
  const Fix64 s = Fix64::Sin(half);
  return Fix64Quat(s * n.x, s * n.y, s * n.z, Fix64::Cos(half));
}

Fix64Vec3 Fix64Quat::ApplyRotateTo(const Fix64Vec3& begin) const {
  const Fix64Quat p(begin.x, begin.y, begin.z, Fix64::Zero);
  // GetInverse divides by the squared length, which cancels the scale of the first factor, so this
  // quaternion need not be of unit length.
  const Fix64Quat r = Multiply(Multiply(*this, p), GetInverse());
  return Fix64Vec3(r.x, r.y, r.z);
}

Fix64Quat Fix64Quat::ApplyRotateTo(const Fix64Quat& begin) const {
  Fix64Quat r = Multiply(*this, begin);
  return r.Normalize();
}

void Fix64Quat::RotateBy(const Fix64Quat& rotation) {
  *this = Multiply(rotation, *this);
  Normalize();
}

void Fix64Quat::RotateBy(Fix64 angle, const Fix64Vec3& axis) { RotateBy(FromAngleAxis(angle, axis)); }

void Fix64Quat::QuickSmallRotateBy(const Fix64Vec3& angleAxis) {
  const Fix64Vec3 half = angleAxis / Fix64::TWO;
  // For angleAxis (0, 0, 0.02) this is (0, 0, 0.01, 1), of length about 1.00005; Normalize below
  // removes that excess.
  const Fix64Quat p(half.x, half.y, half.z, Fix64::One);
  *this = Multiply(p, *this);
  Normalize();
}

std::string Fix64Quat::ToString() const {
  std::string text("xyzw = (");
  text.append(x.ToString()).append(", ").append(y.ToString()).append(", ").append(z.ToString());
  text.append(", ").append(w.ToString()).append(")");
  return text;
}

std::ostream& operator<<(std::ostream& os, const Fix64Quat& value) { return os << value.ToString(); }

}  // namespace FixedMath
