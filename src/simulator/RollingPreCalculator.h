#pragma once
// RollingPreCalculator: the rolling law of a ball tabulated once per drag
// factor, so that a mirror of the table can jump a ball that only rolls
// straight to the end of its roll (or to just before the object it will
// touch) instead of stepping it frame by frame.
//
// A ball that only rolls adds the drag factor k to its simulation count at
// every step and multiplies its speed by exp(-count). The table for a
// friction multiplier fm is built in fixed point, starting from a = 0,
// e = FIXED_DELTA_TIME (the displacement of one step at speed 1), c = 0:
//   N = 3 x integer part of Sqrt(1 / (k x Minimum(1, fm x fm)))  (315 with
//       the default drag);
//   for i = 0 .. N - 1, stopping once e is not above Epsilon:
//     a record (a, e / FIXED_DELTA_TIME, c) is written when the countdown is
//     below 1 or the budget is used up (countdown 10, budget
//     FIXED_DELTA_TIME / 16 after each record);
//     a += k x fm;  e *= 1 - (1 - Exp(-a)) x fm;  c += e;
//     budget -= e;  countdown -= 1.
// So records come at every step while a step still moves the ball more than
// a sixteenth of a full-speed step, later every tenth step or whenever a
// sixteenth of a step's displacement has gathered since the last record.
//
// Lists are made per multiplier on first request and kept; a new drag
// factor recomputes every list in place. An empty list (N < 1, a drag so
// large that k x min(1, fm^2) > 1) has no rolling distance: asking for it
// raises InvalidOperationException.
//
// Main thread only. A list is computed once; reading it allocates nothing.

#include <cstdint>
#include <map>
#include <vector>

#include "fixedmath/Fix64.h"
#include "simulator/RollingProperty.h"

namespace Orvane::PoolPhysics {

class RollingPreCalculator {
 public:
  using Fix64 = FixedMath::Fix64;
  using List = std::vector<RollingProperty>;

  // With BALL_DRAG_FACTOR.
  RollingPreCalculator();
  // Stores the factor and builds the list of the multiplier 1.
  explicit RollingPreCalculator(Fix64 ballDragFactor);

  Fix64 BallDragFactor() const { return ballDragFactor; }
  // The same value changes nothing; another one is stored and every list is
  // computed again, in place, for its multiplier.
  void SetBallDragFactor(Fix64 value);

  // The list of the multiplier, computed and kept on first request.
  const List& GetPreRolling(Fix64 frictionMulti);
  // The list's last DisplRatio: the whole rolling distance per unit of
  // starting speed. InvalidOperationException for an empty list.
  Fix64 GetRollingSpeedRadio(Fix64 frictionMulti);
  // Forgets every list and builds the one of the multiplier 1 again.
  void Release();
  // The multipliers that have a list, ascending.
  std::vector<Fix64> Multipliers() const;

  // Empties preRolling, fills it for the drag factor and multiplier, and
  // returns it.
  static List& RollingTracePrecalculate(List& preRolling, Fix64 ballDragFactor, Fix64 frictionMulti);

 private:
  Fix64 ballDragFactor;
  // By the multiplier's raw value.
  std::map<int64_t, List> rollingProperties;
};

}  // namespace Orvane::PoolPhysics
