/*
 * Converts a candidate shot into strike arguments and log text. Both the reported aim and the
 * impulse start from AimDirection.
 */
#include "rules/ai/StrikeUnit.h"

#include "poolphysics/CueStriker.h"
#include "poolphysics/PhysicsConstants.h"
#include "rules/ai/AiText.h"

namespace Orvane::AI {

using PoolPhysics::CueStriker;
using PoolPhysics::Fix64PhysImpulse;
using PoolPhysics::PhysicsConstants;

// From (0, 0, 0) to a contact point at (3, 0, 4) the aim is (0.6, 0, 0.8).
StrikeUnit::Fix64Vec3 StrikeUnit::AimDirection() const { return (directShotHitPos - cueBallPos).Normalize(); }

Fix64PhysImpulse StrikeUnit::ToFix64PhysImpulse() const {
  // The impulse depends on power, not on powerPerc, so changing the share alone leaves the strike
  // unchanged.
  return CueStriker::GetImpulse(power, AimDirection(), Fix64::Zero, siding, PhysicsConstants::DEFAULT_RADIUS);
}

bool StrikeUnit::ToStrikeAction(Fix64Vec3& cueBallPosOut, Engine::Vector3& aimDirection, Engine::Vector2& sidingPoint,
                                float& depressed, float& powerPercOut, float& timing,
                                Fix64PhysImpulse& impulse) const {
  cueBallPosOut = cueBallPos;
  aimDirection = Engine::Vector3(AimDirection());
  sidingPoint = Engine::Vector2(siding);
  depressed = 0.0f;
  powerPercOut = static_cast<float>(powerPerc);
  timing = 0.0f;
  // Computed from the fixed-point aim, not from the single-precision copy above, so that rounding
  // does not enter the impulse.
  impulse = ToFix64PhysImpulse();
  return true;
}

std::string StrikeUnit::ToString(std::string_view separator) const {
  std::string text = "[StrikeUnit] shotType = " + ShotTypeNames(shotType);
  text.append(separator);
  text += "Target Ball = " + std::to_string(targetBall) + ", Target Pocket = " + std::to_string(targetPocket);
  text.append(separator);
  text += "Direct Shot Hit Pos = " + AiText::Vector(directShotHitPos, 1);
  return text;
}

}  // namespace Orvane::AI
