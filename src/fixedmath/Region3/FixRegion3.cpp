/*
 * Keeps an axis-aligned box in two forms at once, its corners and its center with half sizes. Each
 * setter writes one form and recomputes the other, so both agree up to rounding when it returns.
 * The containment tests read only the corners.
 */
#include "fixedmath/Region3/FixRegion3.h"

#include <algorithm>
#include <ostream>

namespace FixedMath::Region3 {

FixRegion3::FixRegion3(const Fix64Vec3& min, const Fix64Vec3& max) : min_(min), max_(max) { UpdateCenterExtent(); }

std::string FixRegion3::ToString() const {
  std::string text("[FixRegion3] min = ");
  text.append(min_.ToString()).append(", max = ").append(max_.ToString());
  return text;
}

// Returns -1 outside, 0 on a bound and 1 strictly inside. When min equals max, no value can give
// 1.
int FixRegion3::Between(Fix64 value, Fix64 min, Fix64 max) {
  if (value < min || value > max) return -1;
  if (value == min || value == max) return 0;
  return 1;
}

// The smallest axis result decides. In a box from (0, 0, 0) to (4, 4, 4), the point (4, 1, 1)
// gives 0, 1 and 1, so it counts as on the boundary.
int FixRegion3::ContainsPoint(const Fix64Vec3& point) const {
  int r = Between(point.x, min_.x, max_.x);
  if (r == -1) return -1;
  r = std::min(r, Between(point.y, min_.y, max_.y));
  if (r == -1) return -1;
  return std::min(r, Between(point.z, min_.z, max_.z));
}

int FixRegion3::ContainsPoint(const Fix64Vec3& point, FixRegionIgnore ignore) const {
  int r = 1;
  if (HasFlag(ignore, FixRegionIgnore::IgnoreX)) r = std::min(r, Between(point.x, min_.x, max_.x));
  if (HasFlag(ignore, FixRegionIgnore::IgnoreY)) r = std::min(r, Between(point.y, min_.y, max_.y));
  if (HasFlag(ignore, FixRegionIgnore::IgnoreZ)) r = std::min(r, Between(point.z, min_.z, max_.z));
  return r;
}

void FixRegion3::SetMin(const Fix64Vec3& value) {
  min_ = value;
  UpdateCenterExtent();
}

void FixRegion3::SetMax(const Fix64Vec3& value) {
  max_ = value;
  UpdateCenterExtent();
}

// Moves the box without resizing it, because extent_ is kept.
void FixRegion3::SetCenter(const Fix64Vec3& value) {
  center_ = value;
  UpdateMinMax();
}

void FixRegion3::SetExtent(const Fix64Vec3& value) {
  extent_ = value;
  UpdateMinMax();
}

FixRegion3 FixRegion3::SetMinMax(const Fix64Vec3& min, const Fix64Vec3& max) {
  min_ = min;
  max_ = max;
  UpdateCenterExtent();
  // The result is a copy, so later changes to it do not reach this region.
  return *this;
}

FixRegion3 FixRegion3::SetCenterExtent(const Fix64Vec3& center, const Fix64Vec3& extent) {
  center_ = center;
  extent_ = extent;
  UpdateMinMax();
  return *this;
}

FixRegion3 FixRegion3::SetValue(const IFixAABB3& r) { return SetMinMax(r.Min(), r.Max()); }

// The center must come first because the extent is measured from it. Corners 0 and 4 on an axis
// give center 2 and extent 2; swapped corners are not reordered and give extent -2.
void FixRegion3::UpdateCenterExtent() {
  center_ = (min_ + max_) / Fix64::TWO;
  extent_ = max_ - center_;
}

void FixRegion3::UpdateMinMax() {
  min_ = center_ - extent_;
  max_ = center_ + extent_;
}

std::ostream& operator<<(std::ostream& os, const FixRegion3& value) { return os << value.ToString(); }

}  // namespace FixedMath::Region3
