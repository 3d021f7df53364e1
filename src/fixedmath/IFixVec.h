#pragma once
// IFixVec: what every fixed-point vector offers generic code: its number of
// components, `Dimension`, and an integer indexer that reads and writes one
// Fix64 component.
//
// This is a compile-time contract rather than a base class with virtual
// members: the vectors are the values the table simulation moves around by
// the million, and a virtual base would add a table pointer to each of them
// (a Fix64Vec3 would grow from 24 to 32 bytes and stop being trivially
// copyable). Code that works on "any fixed-point vector" is written as a
// template constrained by this concept.

#include <concepts>

#include "fixedmath/Fix64.h"

namespace FixedMath {

template <class V>
concept IFixVec = requires(V& v, const V& cv, int index) {
  { V::Dimension } -> std::convertible_to<int>;
  { v[index] } -> std::same_as<Fix64&>;
  { cv[index] } -> std::convertible_to<Fix64>;
};

}  // namespace FixedMath
