/*
 * Computes points along a ray from a direction that is normalised on demand; const reads repeat
 * the normalisation until a non-const read has stored it.
 */
#include "fixedmath/FixRay.h"

#include <ostream>

namespace FixedMath {

Fix64Vec3 FixRay::Direction() {
  if (!updateComplete_) {
    direction_ = direction_.Normalize();
    updateComplete_ = true;
  }
  return direction_;
}

Fix64Vec3 FixRay::Direction() const { return updateComplete_ ? direction_ : direction_.Normalize(); }

// Origin (1, 0, 0), direction (0, 0, 5) and distance 2 give (1, 0, 2).
Fix64Vec3 FixRay::GetPoint(Fix64 distance) { return origin_ + distance * Direction(); }

Fix64Vec3 FixRay::GetPoint(Fix64 distance) const { return origin_ + distance * Direction(); }

std::string FixRay::ToString() const {
  std::string text("FixRay from ");
  text.append(origin_.ToString()).append(" toward ").append(Direction().ToString());
  return text;
}

std::ostream& operator<<(std::ostream& os, const FixRay& value) { return os << value.ToString(); }

}  // namespace FixedMath
