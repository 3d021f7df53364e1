/*
 * Tests the index while it is still signed, so a negative one throws instead of wrapping to a huge
 * size_t.
 */
#include "simulator/aimlines/TraceInfo.h"

#include "fixedmath/Exceptions.h"

namespace Orvane::PoolPhysics::AimLines {

TraceInfo::Point TraceInfo::operator[](int index) const {
  if (index < 0 || index >= Count()) throw Orvane::ArgumentOutOfRangeException("index");
  return points[static_cast<std::size_t>(index)];
}

}  // namespace Orvane::PoolPhysics::AimLines
