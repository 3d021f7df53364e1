#pragma once
// FixRegion3: the fixed-point axis-aligned box of every table body, kept both
// as min/max corners and as centre/extent.
//
// Setting a corner recomputes centre = (min + max) / 2 (Fix64 division, so an
// odd raw sum rounds away from zero) and extent = max - centre; setting the
// centre or the extent recomputes min = centre - extent and
// max = centre + extent. Nothing checks that min <= max.

#include <iosfwd>
#include <string>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "fixedmath/Region3/FixRegionIgnore.h"
#include "fixedmath/Region3/IContainsPoint.h"
#include "fixedmath/Region3/IFixAABB3.h"

namespace FixedMath::Region3 {

class FixRegion3 final : public IFixAABB3, public IContainsPoint<Fix64Vec3> {
 public:
  // The all-zero box.
  FixRegion3() = default;
  FixRegion3(const Fix64Vec3& min, const Fix64Vec3& max);
  FixRegion3(const FixRegion3&) = default;
  FixRegion3& operator=(const FixRegion3&) = default;
  ~FixRegion3() override = default;

  // "[FixRegion3] min = (..), max = (..)".
  std::string ToString() const;

  Fix64Vec3 Min() const override { return min_; }
  Fix64Vec3 Max() const override { return max_; }
  Fix64Vec3 Center() const override { return center_; }
  Fix64Vec3 Extent() const override { return extent_; }

  // -1 outside on any axis; 0 inside or on the box with at least one
  // coordinate on a face; 1 strictly inside.
  int ContainsPoint(const Fix64Vec3& point) const override;
  // The point test on the axes named by the flags only, all of them
  // evaluated: IgnoreX makes x take part, IgnoreY y and IgnoreZ z (so
  // IgnoreYZ tests y and z and leaves x out); None gives 1.
  int ContainsPoint(const Fix64Vec3& point, FixRegionIgnore ignore) const;

  void SetMin(const Fix64Vec3& value);
  void SetMax(const Fix64Vec3& value);
  void SetCenter(const Fix64Vec3& value);
  void SetExtent(const Fix64Vec3& value);
  // Store the pair, recompute the other pair and return the box.
  FixRegion3 SetMinMax(const Fix64Vec3& min, const Fix64Vec3& max);
  FixRegion3 SetCenterExtent(const Fix64Vec3& center, const Fix64Vec3& extent);
  // The corners of r, with centre and extent recomputed; returns the box.
  FixRegion3 SetValue(const IFixAABB3& r);

  // -1 when value < min or value > max; 0 when it equals min or max; else 1.
  static int Between(Fix64 value, Fix64 min, Fix64 max);

 private:
  void UpdateCenterExtent();
  void UpdateMinMax();

  Fix64Vec3 min_;
  Fix64Vec3 max_;
  Fix64Vec3 center_;
  Fix64Vec3 extent_;
};

std::ostream& operator<<(std::ostream& os, const FixRegion3& value);

}  // namespace FixedMath::Region3
