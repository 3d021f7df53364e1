#pragma once
// MagneticAngle: snaps a direction to the nearest member of a fixed set of
// unit directions, all in Fix64, so that the snapped direction is the same on
// every device. MagneticGridAngle lays the directions out on a
// latitude-longitude grid; MagneticSolidAngle groups them in rings of equal
// height.
//
// Both kinds store the directions of the positive octant in rows (rings) from
// the pole UnitZ down to the equator, each row ordered by falling x from its
// direction with y = 0 to its direction with x = 0. A direction is snapped by
// looking up its absolute components there and then giving the result the
// signs of the direction's components.

#include <cstdint>
#include <string>
#include <vector>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"

namespace FixedMath {

class MagneticAngle {
 public:
  static constexpr int32_t DefaultStep = 7;
  static constexpr int32_t MinStep = 2;
  static constexpr int32_t MaxStep = 41;

  virtual ~MagneticAngle() = default;

  // The stored direction at index (IndexOutOfRangeException outside 0..Count-1).
  virtual Fix64Vec3 operator[](int32_t index) const;
  virtual int32_t Count() const;
  // How many directions divide a right angle. Setting it clamps the value to
  // 2..41 (above 41 gives 41, below 3 gives 2) and rebuilds the directions.
  virtual int32_t RightAngleSplitStep() const;
  virtual void SetRightAngleSplitStep(int32_t value);
  // The stored direction nearest to vec, with vec's component signs; Zeros
  // for a vector that normalises to Zeros.
  virtual Fix64Vec3 GetMagneticDirection(Fix64Vec3 vec) const;
  virtual std::string ToString() const = 0;

  // The cosines of 0, 90/(n-1), ... 90 degrees: s[k] = Sin(PiOver2 * k / (n - 1))
  // for 0 < k < n - 1 with s[0] = 0 and s[n - 1] = One, then reversed, so the
  // array falls from One to 0.
  static std::vector<Fix64> RightAngleSplit(int32_t n);

  // The index of the nearest stored direction to a direction whose
  // components are all non-negative; -1 for the zero direction.
  int32_t IndexOfNearest(Fix64 x, Fix64 y, Fix64 z) const;

 protected:
  MagneticAngle() = default;
  static int32_t ClampStep(int32_t value);
  // Fills vectors, rowBegin (n + 1 entries, the last one the count) and
  // split for the current rass.
  virtual void Build() = 0;

  int32_t rass = DefaultStep;
  std::vector<Fix64> split;        // RightAngleSplit(rass)
  std::vector<Fix64Vec3> vectors;  // the stored directions
  std::vector<int32_t> rowBegin;   // first index of each row, then the count

 private:
  // Search of t in the falling sequence values[first..last]: the position lo
  // with values[lo] > t >= values[lo + 1], or a position holding t.
  template <class Get>
  static int32_t SearchFalling(Get get, int32_t first, int32_t last, Fix64 t);
};

}  // namespace FixedMath
