#pragma once
// MagneticGridAngle: a latitude-longitude grid of n x n directions (n =
// RightAngleSplitStep). Direction (i, j) is stored at index i * n + j: row 0
// is the pole UnitZ n times; row i lies at the height zsteps[i] (the i-th
// value of the right-angle split), from (r, 0, z) to (0, r, z); row n - 1 is
// the equator, from UnitX to UnitY. UnitX has the index n(n - 1), UnitY
// n * n - 1, UnitZ 0.

#include <cstdint>
#include <string>

#include "fixedmath/MagneticAngle.h"

namespace FixedMath {

class MagneticGridAngle : public MagneticAngle {
 public:
  explicit MagneticGridAngle(int32_t rightAngleSplitStep = DefaultStep);

  // "[Magnetic Grid Angle] grid: {0}x{0}" with the step.
  std::string ToString() const override;

 protected:
  void Build() override;
};

}  // namespace FixedMath
