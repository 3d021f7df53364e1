/*
 * Keeps both node coordinates in [0, 1] on entry, so the mapping only has to guard its divisions
 * at x = 0 and x = 1.
 */
#include "simulator/aimlines/AimLineSimpleAntagonizeWithNodeFunc.h"

namespace Orvane::PoolPhysics::AimLines {

namespace {

float Clamp01(float value) {
  if (!(value > 0.0f)) return 0.0f;
  return value > 1.0f ? 1.0f : value;
}

}  // namespace

void AimLineSimpleAntagonizeWithNodeFunc::SetNodePower(float value) { plNode.x = Clamp01(value); }

void AimLineSimpleAntagonizeWithNodeFunc::SetNodeLength(float value) { plNode.y = Clamp01(value); }

float AimLineSimpleAntagonizeWithNodeFunc::PowerFactor2LengthFactor(float p) {
  const float x = plNode.x;
  const float y = plNode.y;
  // With the node at (0.5, 0.8), a share of 0.25 gives 0.4 and 0.75 gives 0.9.
  if (p < x) return x <= 0.0f ? 0.0f : y * p / x;
  if (p == x) return y;
  return x >= 1.0f ? 1.0f : y + (p - x) * (1.0f - y) / (1.0f - x);
}

}  // namespace Orvane::PoolPhysics::AimLines
