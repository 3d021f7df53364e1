#pragma once
// AimTargetXZ: the point at which the shot search aims an object ball for a
// pocket, with an aim window: `target`, the half width `error` (never below
// zero), the horizontal `face` of the pocket mouth and the `surface` along
// it. The window's edges are PointL = target - error * surface and PointR =
// target + error * surface. The search reads `target` alone.

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"

namespace Orvane::AI {

class AimTargetXZ {
 public:
  using Fix64 = FixedMath::Fix64;
  using Fix64Vec3 = FixedMath::Fix64Vec3;

  Fix64Vec3 target = Fix64Vec3::Zeros;

  Fix64 Error() const { return error; }
  // Stores the larger of the value and zero.
  void SetError(Fix64 value) { error = value > Fix64::Zero ? value : Fix64::Zero; }

  const Fix64Vec3& Face() const { return face; }
  const Fix64Vec3& Surface() const { return surface; }
  // A vector with x and z both zero clears face and surface; any other
  // vector sets face to its normalised (x, 0, z) and surface to
  // (face.z, 0, -face.x), the horizontal perpendicular.
  void SetFace(const Fix64Vec3& value);

  Fix64Vec3 PointL() const { return target - surface * error; }
  Fix64Vec3 PointR() const { return target + surface * error; }

 private:
  Fix64 error = Fix64::Zero;
  Fix64Vec3 surface = Fix64Vec3::Zeros;
  Fix64Vec3 face = Fix64Vec3::Zeros;
};

}  // namespace Orvane::AI
