/*
 * Limits the minimum to [0, 1] when it is stored, so the mapping can apply it as a plain floor.
 */
#include "simulator/aimlines/AimLineSimpleAntagonizeWithMinLength.h"

namespace Orvane::PoolPhysics::AimLines {

void AimLineSimpleAntagonizeWithMinLength::SetMinLength(float value) {
  if (!(value > 0.0f)) {
    minLength = 0.0f;
  } else {
    minLength = value > 1.0f ? 1.0f : value;
  }
}

float AimLineSimpleAntagonizeWithMinLength::PowerFactor2LengthFactor(float p) {
  // With minLength 0.25, a share of 0.3 gives 0.125 and is raised to 0.25.
  const float factor = (p - 0.2f) * 1.25f;
  return factor > minLength ? factor : minLength;
}

}  // namespace Orvane::PoolPhysics::AimLines
