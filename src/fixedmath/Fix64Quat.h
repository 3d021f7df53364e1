#pragma once
// Fix64Quat: the fixed-point quaternion (orientation of the fixed-point rigid
// body). Every operation is built from Fix64 operations only.
//
// The in-place operations (Conj, Devide, Multiply by a scalar, Normalize,
// Inverse) change this quaternion and return a copy of the result, so a
// chained call works on that copy, not on this quaternion.

#include <iosfwd>
#include <string>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"

namespace FixedMath {

class Fix64Quat {
 public:
  Fix64 w;
  Fix64 x;
  Fix64 y;
  Fix64 z;

  constexpr Fix64Quat() = default;
  // Note the parameter order: w comes last.
  constexpr Fix64Quat(Fix64 x_, Fix64 y_, Fix64 z_, Fix64 w_) : w(w_), x(x_), y(y_), z(z_) {}
  // Each component converted from float (truncated toward zero, saturating).
  Fix64Quat(float x_, float y_, float z_, float w_) : w(w_), x(x_), y(y_), z(z_) {}

  // A new identity quaternion: w = One, x = y = z = Zero.
  static constexpr Fix64Quat Identity() { return Fix64Quat(Fix64::Zero, Fix64::Zero, Fix64::Zero, Fix64::One); }

  constexpr Fix64 W() const { return w; }
  constexpr Fix64 X() const { return x; }
  constexpr Fix64 Y() const { return y; }
  constexpr Fix64 Z() const { return z; }

  // Read only: 0 is w, 1 is x, 2 is y, 3 is z; any other index raises
  // ArgumentOutOfRangeException.
  Fix64 operator[](int index) const;

  // Sqrt(w*w + x*x + y*y + z*z).
  Fix64 Abs() const;
  constexpr Fix64 AbsSq() const { return w * w + x * x + y * y + z * z; }

  // ---- in place -----------------------------------------------------------
  // (w, -x, -y, -z).
  Fix64Quat Conj();
  // Divides all four components by m (DivideByZeroException for Zero).
  Fix64Quat Devide(Fix64 m);
  // Multiplies all four components by m.
  Fix64Quat Multiply(Fix64 m);
  // Devide(Abs()).
  Fix64Quat Normalize();
  // Conjugates this quaternion and returns that conjugate divided by AbsSq,
  // the inverse. This quaternion is left conjugated.
  Fix64Quat Inverse();

  // ---- on a copy -------------------------------------------------------------
  Fix64Quat GetConj() const;
  Fix64Quat GetInverse() const;
  Fix64Quat GetNormalize() const;

  // The Hamilton product lhs * rhs.
  static Fix64Quat Multiply(const Fix64Quat& lhs, const Fix64Quat& rhs);
  // Rotation by angle about axis: w = Cos(angle / 2), xyz = Sin(angle / 2)
  // times the normalised axis.
  static Fix64Quat FromAngleAxis(Fix64 angle, const Fix64Vec3& axis);

  // The vector rotated by this quaternion, q * (0, v) * q^-1; q unchanged.
  Fix64Vec3 ApplyRotateTo(const Fix64Vec3& begin) const;
  // The orientation q * begin, normalised; q unchanged.
  Fix64Quat ApplyRotateTo(const Fix64Quat& begin) const;
  // q becomes rotation * q, normalised.
  void RotateBy(const Fix64Quat& rotation);
  void RotateBy(Fix64 angle, const Fix64Vec3& axis);
  // Small-angle step: q becomes (1, angleAxis / 2) * q, normalised.
  void QuickSmallRotateBy(const Fix64Vec3& angleAxis);

  // "xyzw = (x, y, z, w)" with the decimal texts of the components.
  std::string ToString() const;
};

std::ostream& operator<<(std::ostream& os, const Fix64Quat& value);

}  // namespace FixedMath
