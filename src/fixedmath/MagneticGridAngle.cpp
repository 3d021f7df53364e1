/*
 * Fills the grid from one right-angle split, which serves both as the row heights and as the x
 * fractions within a row; y then follows from the unit length.
 */
#include "fixedmath/MagneticGridAngle.h"

#include <cstddef>

namespace FixedMath {

MagneticGridAngle::MagneticGridAngle(int32_t rightAngleSplitStep) { SetRightAngleSplitStep(rightAngleSplitStep); }

std::string MagneticGridAngle::ToString() const {
  const std::string n = std::to_string(rass);
  return "[Magnetic Grid Angle] grid: " + n + "x" + n;
}

void MagneticGridAngle::Build() {
  const int32_t n = rass;
  split = RightAngleSplit(n);
  const std::vector<Fix64>& zsteps = split;
  auto at = [](int32_t i) { return static_cast<std::size_t>(i); };
  vectors.assign(at(n) * at(n), Fix64Vec3::Zeros);
  rowBegin.assign(at(n) + 1, 0);
  for (int32_t i = 0; i <= n; ++i) rowBegin[at(i)] = i * n;

  // The pole is repeated so that row 0 is as long as the others and i * n stays valid as a row
  // start.
  for (int32_t j = 0; j < n; ++j) vectors[at(j)] = Fix64Vec3::UnitZ;
  for (int32_t i = 1; i < n - 1; ++i) {
    const Fix64 z = zsteps[at(i)];
    // q is x * x + y * y for the whole row. With n = 3, row 1 has z about 0.7071 and q = 0.5, so
    // its middle direction is about (0.5, 0.5, 0.7071).
    const Fix64 q = Fix64::One - z * z;
    const Fix64 r = Fix64::Sqrt(q);
    const std::size_t row = at(i * n);
    vectors[row] = Fix64Vec3(r, Fix64::Zero, z);
    for (int32_t j = 1; j < n - 1; ++j) {
      const Fix64 x = r * zsteps[at(j)];
      vectors[row + at(j)] = Fix64Vec3(x, Fix64::Sqrt(q - x * x), z);
    }
    vectors[row + at(n - 1)] = Fix64Vec3(Fix64::Zero, r, z);
  }
  const std::size_t equator = at((n - 1) * n);
  vectors[equator] = Fix64Vec3::UnitX;
  for (int32_t j = 1; j < n - 1; ++j) {
    const Fix64 x = zsteps[at(j)];
    vectors[equator + at(j)] = Fix64Vec3(x, Fix64::Sqrt(Fix64::One - x * x), Fix64::Zero);
  }
  vectors[equator + at(n - 1)] = Fix64Vec3::UnitY;
}

}  // namespace FixedMath
