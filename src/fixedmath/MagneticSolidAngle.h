#pragma once
// MagneticSolidAngle: directions grouped in rings of equal height, so that
// they cover the sphere more evenly than a latitude-longitude grid. Index 0
// holds the pole UnitZ (ring 0); ring k (0 < k < n - 1, n =
// RightAngleSplitStep) lies at the height zstep[k] and holds m + 1 unit
// directions from (r, 0, z) to (0, r, z), where r = Sqrt(One - z * z) and
// m = Round(r * (n - 1)), at least 1, so that neighbours on a ring lie about
// as far apart as neighbouring rings; ring n - 1 is the equator, one
// direction for each value of the right-angle split, from UnitX to UnitY.
// zstepBegin gives the first index of each ring and, last, the count.

#include <cstdint>
#include <string>
#include <vector>

#include "fixedmath/MagneticAngle.h"

namespace FixedMath {

class MagneticSolidAngle : public MagneticAngle {
 public:
  explicit MagneticSolidAngle(int32_t rightAngleSplitStep = DefaultStep);

  // The number of directions of ring zId; zId outside 0..n-1 raises
  // ArgumentOutOfRangeException ("zId is out of range.").
  int32_t CountOfZ(int32_t zId) const;
  const std::vector<int32_t>& ZStepBegin() const { return rowBegin; }
  const std::vector<Fix64>& ZStep() const { return split; }

  // "[Magnetic Solid Angle] step in right-angle: {0}, total vector number: {1}".
  std::string ToString() const override;

 protected:
  void Build() override;
};

}  // namespace FixedMath
