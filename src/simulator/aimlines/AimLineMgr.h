#pragma once
// AimLineMgr: the cue controls' entry to the aim lines. The controls make one
// when they start and ask it for an AimInfo each time the aim line must be
// redrawn. It is an engine component class, but it is never attached to a
// scene object (the runtime calls none of its hooks).
//
// GetAim selects the Super line on the scene's AimLineGenerator, sets its
// maximum length to 45, sets both show-real flags, hands it the strike (which
// runs the prediction once, in this call) and keeps and returns the line's
// answer. Before the first GetAim, and when there is no runtime to hold a
// generator, the answer is an empty AimInfo of the manager's own.
//
// Main thread only.

#include <memory>
#include <string_view>

#include "engine/Component.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Fix64PhysImpulse.h"
#include "simulator/aimlines/AimInfo.h"

namespace Orvane::PoolPhysics::AimLines {

class AimLineMgr : public Engine::Component {
 public:
  using Fix64Vec3 = FixedMath::Fix64Vec3;

  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolPhysics.AimLines.AimLineMgr";
  // The maximum length GetAim gives the line.
  static constexpr float AIM_MAX_LENGTH = 45.0f;

  AimLineMgr();

  // One prediction for the strike's linear and angular impulse (as the cue
  // striker makes them); the Super line's answer.
  AimInfo& GetAim(const Fix64Vec3& linearVelocity, const Fix64Vec3& angularVelocity);
  AimInfo& GetAim(const Fix64PhysImpulse& impulse) { return GetAim(impulse.LinearImpulse, impulse.AngularImpulse); }
  // The answer kept by the last GetAim.
  AimInfo& CurrentAimInfo() { return *aimInfo; }

 private:
  std::shared_ptr<AimInfo> aimInfo;
};

}  // namespace Orvane::PoolPhysics::AimLines
