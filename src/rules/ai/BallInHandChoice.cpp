/*
 * Supplies the two halves of a ball-in-hand decision: Places lists the spots to try, and IsBetter
 * compares the pot found at one spot with the best so far. Both are stateless, so the caller keeps
 * the best pot between calls.
 */
#include "rules/ai/BallInHandChoice.h"

namespace Orvane::AI {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;

std::vector<Fix64Vec3> BallInHandChoice::Places(const FixedMath::Region3::FixRegion3& region, Fix64 radius) {
  std::vector<Fix64Vec3> places;
  const Fix64Vec3 extent = region.Extent();
  if (extent.x < radius || extent.z < radius) return places;
  const Fix64 lowX = region.Min().x + radius;
  const Fix64 lowZ = region.Min().z + radius;
  // On a width of 17.6 the step is about 2.93, and the first centre lies half of that, about 1.47,
  // from lowX.
  const Fix64 stepX = (region.Max().x - radius - lowX) / Fix64(COLUMNS);
  const Fix64 stepZ = (region.Max().z - radius - lowZ) / Fix64(ROWS);
  places.reserve(static_cast<std::size_t>(COLUMNS * ROWS));
  for (int row = 0; row < ROWS; ++row) {
    const Fix64 z = lowZ + stepZ * Fix64(row) + stepZ / Fix64::TWO;
    for (int column = 0; column < COLUMNS; ++column) {
      const Fix64 x = lowX + stepX * Fix64(column) + stepX / Fix64::TWO;
      places.emplace_back(x, Fix64::Zero, z);
    }
  }
  return places;
}

bool BallInHandChoice::IsBetter(const StrikeUnit& shot, const std::optional<StrikeUnit>& best) {
  if (!best) return true;
  if (shot.Score != best->Score) return shot.Score > best->Score;
  // Squared lengths order the ways just as lengths do, without a square root.
  const Fix64 way = (shot.directShotHitPos - shot.cueBallPos).GetMagnitudeSquare();
  const Fix64 bestWay = (best->directShotHitPos - best->cueBallPos).GetMagnitudeSquare();
  return way < bestWay;
}

}  // namespace Orvane::AI
