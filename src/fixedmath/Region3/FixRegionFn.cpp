/*
 * Builds the hull of two boxes and grades their overlap from their corners alone. The pointer
 * forms settle null first.
 */
#include "fixedmath/Region3/FixRegionFn.h"

namespace FixedMath::Region3 {

bool FixRegionFn::TryGetHullFixRegion3(const IFixAABB3* r1, const IFixAABB3* r2, FixRegion3& reg) {
  if (r1 == nullptr || r2 == nullptr) {
    reg = FixRegion3();
    return false;
  }
  // The gap between the boxes is included: x ranges 0..2 and 5..6 give 0..6.
  reg = FixRegion3(FixRegionFnDetail::MinCorner(r1->Min(), r2->Min()), FixRegionFnDetail::MaxCorner(r1->Max(), r2->Max()));
  return true;
}

FixRegion3 FixRegionFn::GetHullFixRegion3(const IFixAABB3* r1, const IFixAABB3* r2) {
  FixRegion3 reg;
  TryGetHullFixRegion3(r1, r2, reg);
  return reg;
}

bool FixRegionFn::TryToCheckOverlap3D(const IFixAABB3& r1, const IFixAABB3& r2, int& result) {
  const Fix64Vec3 min1 = r1.Min();
  const Fix64Vec3 max1 = r1.Max();
  const Fix64Vec3 min2 = r2.Min();
  const Fix64Vec3 max2 = r2.Max();
  // The worst axis decides: results 1, 0, 1 give 0, and one separated axis gives -1 whatever the
  // others say.
  result = GetMinInt32(IsOverlap1D(min1.x, max1.x, min2.x, max2.x), IsOverlap1D(min1.y, max1.y, min2.y, max2.y),
                       IsOverlap1D(min1.z, max1.z, min2.z, max2.z));
  return true;
}

int FixRegionFn::IsOverlap3D(const IFixAABB3* r1, const IFixAABB3* r2) {
  if (r1 == nullptr || r2 == nullptr) return -1;
  // A box flat on one axis would score 0 against itself below; the same object counts as 1.
  if (r1 == r2) return 1;
  int result = -1;
  TryToCheckOverlap3D(*r1, *r2, result);
  return result;
}

}  // namespace FixedMath::Region3
