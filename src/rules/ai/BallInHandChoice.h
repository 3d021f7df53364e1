#pragma once
// BallInHandChoice: where a computer player with the cue ball in hand tries
// it, and which of the tried places wins.
//
// The places tried are the cell centres of a fixed grid over the region in
// which the ball's centre may lie: the ball-in-hand region shrunk by the
// ball's radius in x and z (y 0), split into COLUMNS cells across (x) and
// ROWS cells along (z). Cell centres keep every place off the cushions by
// at least half a cell. The order is fixed (rows from the lowest z, each
// row from the lowest x), so the same table always gives the same choice.
// A grid of 6 x 12 puts the places about 2.9 apart (three ball diameters)
// on the standard table's region (17.6 by 35 for the centres), so every
// point of the region lies within about 2.1 of a place, while a decision
// stays at most 73 trial searches (where the ball stands and the 72
// places).
//
// A place is judged by the playable pot the shot search finds from it (its
// best candidate, when that holds Success). A pot beats no pot; of two pots
// the higher score (the straighter cut) wins; on equal scores the shorter
// way of the cue ball to its contact point (the smaller aiming error, the
// less the cue ball runs on) wins; on equal ways the place tried first
// keeps its lead, so the cue ball stays where it is unless a place is
// strictly better.

#include <optional>
#include <vector>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "fixedmath/Region3/FixRegion3.h"
#include "rules/ai/StrikeUnit.h"

namespace Orvane::AI {

class BallInHandChoice {
 public:
  using Fix64 = FixedMath::Fix64;
  using Fix64Vec3 = FixedMath::Fix64Vec3;

  static constexpr int COLUMNS = 6;
  static constexpr int ROWS = 12;

  BallInHandChoice() = delete;

  // The places to try for a ball of this radius in the region (see the file
  // comment); none when the region is narrower than the ball in x or z.
  static std::vector<Fix64Vec3> Places(const FixedMath::Region3::FixRegion3& region, Fix64 radius);
  // Whether the pot `shot` (from its cueBallPos) beats `best`, the pot of
  // the best place so far (none: no place has given a pot yet).
  static bool IsBetter(const StrikeUnit& shot, const std::optional<StrikeUnit>& best);
};

}  // namespace Orvane::AI
