#pragma once
// The shots of the determinism check: breaks at several powers and angles,
// and seeded random shots from several places (the random numbers come from
// the engine's seeded generator, whose sequence is the same on every
// platform, and become fixed-point values by integer arithmetic alone).

#include <vector>

#include "ShotTable.h"

namespace ShotRunner {

// The step limit of a shot of the set.
constexpr int kShotStepLimit = 5000;

std::vector<Shot> DeterminismShots();

}  // namespace ShotRunner
