#pragma once
// RollingProperty: one record of a rolling table (see RollingPreCalculator):
// after the record's number of rolling steps of a ball that only rolls,
//   AccPower    the ball's simulation count (the accumulated drag),
//   VelRatio    its speed divided by its speed when the roll began,
//   DisplRatio  the distance rolled so far by a ball that began at speed 1
//               (length units per unit of starting speed).
// Its text is "( AP: {a}, VR: {v}, DR: {d} )" with the three values in their
// fixed-point text.

#include <string>

#include "fixedmath/Fix64.h"

namespace Orvane::PoolPhysics {

struct RollingProperty {
  using Fix64 = FixedMath::Fix64;

  Fix64 AccPower;
  Fix64 VelRatio;
  Fix64 DisplRatio;

  std::string ToString() const {
    return "( AP: " + AccPower.ToString() + ", VR: " + VelRatio.ToString() + ", DR: " + DisplRatio.ToString() + " )";
  }

  friend bool operator==(const RollingProperty&, const RollingProperty&) = default;
};

}  // namespace Orvane::PoolPhysics
