/*
 * Builds rings whose number of directions shrinks towards the pole, appending them in order and
 * recording where each begins. Since ring lengths differ, a ring can be located only through
 * rowBegin, whose extra last entry closes the final ring.
 */
#include "fixedmath/MagneticSolidAngle.h"

#include <cstddef>

#include "fixedmath/Exceptions.h"

namespace FixedMath {

namespace {
std::size_t At(int32_t i) { return static_cast<std::size_t>(i); }
}  // namespace

MagneticSolidAngle::MagneticSolidAngle(int32_t rightAngleSplitStep) { SetRightAngleSplitStep(rightAngleSplitStep); }

int32_t MagneticSolidAngle::CountOfZ(int32_t zId) const {
  if (zId < 0 || zId >= rass) throw Orvane::ArgumentOutOfRangeException("zId", "zId is out of range.");
  return rowBegin[At(zId + 1)] - rowBegin[At(zId)];
}

std::string MagneticSolidAngle::ToString() const {
  return "[Magnetic Solid Angle] step in right-angle: " + std::to_string(rass) +
         ", total vector number: " + std::to_string(Count());
}

void MagneticSolidAngle::Build() {
  const int32_t n = rass;
  split = RightAngleSplit(n);
  const std::vector<Fix64>& zstep = split;
  vectors.clear();
  rowBegin.assign(At(n) + 1, 0);

  rowBegin[0] = 0;
  vectors.push_back(Fix64Vec3::UnitZ);
  for (int32_t k = 1; k < n - 1; ++k) {
    rowBegin[At(k)] = static_cast<int32_t>(vectors.size());
    const Fix64 z = zstep[At(k)];
    const Fix64 q = Fix64::One - z * z;
    const Fix64 r = Fix64::Sqrt(q);
    // m is the number of steps along the ring, so the ring holds m + 1 directions. With n = 7 and
    // k = 3, r is about 0.7071, r * 6 is about 4.24 and m is 4, giving 5 directions.
    int32_t m = static_cast<int32_t>(static_cast<int64_t>(Fix64::Round(r * Fix64(n - 1))));
    if (m < 1) m = 1;
    const std::vector<Fix64> azimuth = RightAngleSplit(m + 1);  // cosines, One down to 0
    // Normalising evens out the rounding left by the square roots and products.
    vectors.push_back(Fix64Vec3(r, Fix64::Zero, z).Normalize());
    for (int32_t j = 1; j < m; ++j) {
      const Fix64 x = r * azimuth[At(j)];
      vectors.push_back(Fix64Vec3(x, Fix64::Sqrt(q - x * x), z).Normalize());
    }
    vectors.push_back(Fix64Vec3(Fix64::Zero, r, z).Normalize());
  }
  rowBegin[At(n - 1)] = static_cast<int32_t>(vectors.size());
  for (int32_t j = 0; j < n; ++j) {
    const Fix64 x = zstep[At(j)];
    // The first and last entries have a single non-zero component, so Normalize returns exactly
    // UnitX and UnitY, which the nearest-direction lookup expects at the ends of this ring.
    vectors.push_back(Fix64Vec3(x, Fix64::Sqrt(Fix64::One - x * x), Fix64::Zero).Normalize());
  }
  rowBegin[At(n)] = static_cast<int32_t>(vectors.size());
}

}  // namespace FixedMath
