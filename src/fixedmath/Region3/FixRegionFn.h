#pragma once
// FixRegionFn: hulls of boxes and overlap tests between boxes.
//
// The two-box forms take the boxes by pointer; a null pointer is a missing
// box. The sequence forms take any input range whose elements are boxes
// (anything with Min() and Max() corners, IFixAABB3 or not) or pointers to
// boxes; a null element raises NullReferenceException.

#include <algorithm>
#include <concepts>
#include <ranges>
#include <utility>

#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Mathf.h"
#include "fixedmath/Fix64Vec3.h"
#include "fixedmath/Region3/FixRegion3.h"
#include "fixedmath/Region3/IFixAABB3.h"

namespace FixedMath::Region3 {

namespace FixRegionFnDetail {

template <class B>
concept BoxLike = requires(const B& b) {
  { b.Min() } -> std::convertible_to<Fix64Vec3>;
  { b.Max() } -> std::convertible_to<Fix64Vec3>;
};

template <class E>
concept BoxOrPointer = BoxLike<E> || requires(const E& e) {
  { e == nullptr } -> std::convertible_to<bool>;
  { *e } -> BoxLike;
};

template <class E>
const auto& AsBox(const E& element) {
  if constexpr (BoxLike<E>) {
    return element;
  } else {
    if (element == nullptr) throw Orvane::NullReferenceException();
    return *element;
  }
}

inline Fix64Vec3 MinCorner(const Fix64Vec3& a, const Fix64Vec3& b) {
  return {Fix64Mathf::GetMin(a.x, b.x), Fix64Mathf::GetMin(a.y, b.y), Fix64Mathf::GetMin(a.z, b.z)};
}

inline Fix64Vec3 MaxCorner(const Fix64Vec3& a, const Fix64Vec3& b) {
  return {Fix64Mathf::GetMax(a.x, b.x), Fix64Mathf::GetMax(a.y, b.y), Fix64Mathf::GetMax(a.z, b.z)};
}

}  // namespace FixRegionFnDetail

class FixRegionFn {
 public:
  FixRegionFn() = delete;

  // The smallest box holding both boxes, and true; with a box missing the
  // all-zero box and false.
  static bool TryGetHullFixRegion3(const IFixAABB3* r1, const IFixAABB3* r2, FixRegion3& reg);
  static bool TryGetContainsFixRegion3(const IFixAABB3* r1, const IFixAABB3* r2, FixRegion3& reg) {
    return TryGetHullFixRegion3(r1, r2, reg);
  }
  // The hull of the two boxes; the all-zero box when one is missing.
  static FixRegion3 GetHullFixRegion3(const IFixAABB3* r1, const IFixAABB3* r2);

  // The smallest box holding every box of the sequence, and true; for an
  // empty sequence the all-zero box and false.
  template <std::ranges::input_range R>
    requires FixRegionFnDetail::BoxOrPointer<std::ranges::range_value_t<R>>
  static bool TryGetHullFixRegion3(R&& regions, FixRegion3& reg) {
    bool any = false;
    Fix64Vec3 min;
    Fix64Vec3 max;
    for (const auto& element : regions) {
      const auto& box = FixRegionFnDetail::AsBox(element);
      const Fix64Vec3 boxMin = box.Min();
      const Fix64Vec3 boxMax = box.Max();
      if (!any) {
        min = boxMin;
        max = boxMax;
        any = true;
      } else {
        min = FixRegionFnDetail::MinCorner(min, boxMin);
        max = FixRegionFnDetail::MaxCorner(max, boxMax);
      }
    }
    reg = any ? FixRegion3(min, max) : FixRegion3();
    return any;
  }
  template <std::ranges::input_range R>
    requires FixRegionFnDetail::BoxOrPointer<std::ranges::range_value_t<R>>
  static bool TryGetContainsFixRegion3(R&& regions, FixRegion3& reg) {
    return TryGetHullFixRegion3(std::forward<R>(regions), reg);
  }
  template <std::ranges::input_range R>
    requires FixRegionFnDetail::BoxOrPointer<std::ranges::range_value_t<R>>
  static FixRegion3 GetHullFixRegion3(R&& regions) {
    FixRegion3 reg;
    TryGetHullFixRegion3(std::forward<R>(regions), reg);
    return reg;
  }

  // The smaller of max2.CompareTo(min1) and max1.CompareTo(min2): -1 apart,
  // 0 touching at an end, 1 overlapping.
  static constexpr int IsOverlap1D(Fix64 min1, Fix64 max1, Fix64 min2, Fix64 max2) {
    return GetMinInt32(max2.CompareTo(min1), max1.CompareTo(min2));
  }
  // The smallest of the three per-axis IsOverlap1D results; always true.
  static bool TryToCheckOverlap3D(const IFixAABB3& r1, const IFixAABB3& r2, int& result);
  // -1 when a box is missing, 1 when both are the same object, else the
  // result of TryToCheckOverlap3D.
  static int IsOverlap3D(const IFixAABB3* r1, const IFixAABB3* r2);

  static constexpr int GetMinInt32(int a, int b) { return std::min(a, b); }
  static constexpr int GetMinInt32(int a, int b, int c) { return std::min(std::min(a, b), c); }
};

}  // namespace FixedMath::Region3
