#pragma once
// StrikeUnit: one candidate shot of the shot search: the object ball to pot,
// the pocket (its collision index), where the cue ball stands, the contact
// point (where the cue ball's centre must be when it touches the object
// ball), the verdict flags and the ranking score, the tip offset and the
// strength of the strike. It converts into the arguments of a strike.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec2.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Fix64PhysImpulse.h"
#include "rules/ai/ShotType.h"

namespace Orvane::AI {

class StrikeUnit {
 public:
  using Fix64 = FixedMath::Fix64;
  using Fix64Vec2 = FixedMath::Fix64Vec2;
  using Fix64Vec3 = FixedMath::Fix64Vec3;

  // Ranking value, higher is better.
  int32_t Score = -1;
  ShotType shotType = ShotType::Failure;
  int32_t targetBall = -1;
  int32_t targetPocket = -1;
  Fix64Vec3 cueBallPos = Fix64Vec3::Zeros;
  Fix64Vec3 directShotHitPos = Fix64Vec3::Zeros;
  // The tip offset on the cue ball; the search leaves it at zero.
  Fix64Vec2 siding = Fix64Vec2::Zeros;
  // Share of full power.
  Fix64 powerPerc = Fix64::One;
  // The strike speed handed to the cue striker.
  Fix64 power = Fix64(80);

  bool IsSuccess() const { return HasFlag(shotType, ShotType::Success); }

  // The strike of this candidate: the cue-ball position, the unit aim from
  // it to the contact point (single precision), the tip offset, elevation 0,
  // the power share, needle timing 0 and the cue striker's impulse for the
  // speed `power` along that aim. Always true.
  bool ToStrikeAction(Fix64Vec3& cueBallPosOut, Engine::Vector3& aimDirection, Engine::Vector2& sidingPoint,
                      float& depressed, float& powerPercOut, float& timing,
                      PoolPhysics::Fix64PhysImpulse& impulse) const;
  PoolPhysics::Fix64PhysImpulse ToFix64PhysImpulse() const;
  // The unit vector from the cue ball to the contact point (fixed point);
  // zero when the two coincide.
  Fix64Vec3 AimDirection() const;

  // "[StrikeUnit] shotType = <flags>" separator "Target Ball = <id>, Target
  // Pocket = <index>" separator "Direct Shot Hit Pos = <point, 0.#>".
  std::string ToString(std::string_view separator) const;
  std::string ToString() const { return ToString("\n"); }
};

}  // namespace Orvane::AI
