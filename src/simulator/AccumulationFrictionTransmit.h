#pragma once
// AccumulationFrictionTransmit: a ball-ball modifier that, while active, gives
// both balls of a contact the larger of their two rolling simulation counts,
// so that a ball set rolling by a hit carries on the rolling decay of the
// ball that hit it.
//
// Never installed on an engine: the collision responses call its after-solve
// hook directly; its enabled flag is not consulted.

#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/BallBallModifier.h"
#include "poolphysics/IBall.h"

namespace Orvane::PoolPhysics {

class AccumulationFrictionTransmit : public BallBallModifier {
 public:
  AccumulationFrictionTransmit() = default;

  bool Active() const { return active; }
  void SetActive(bool value) { active = value; }

  void OnCollidingModifier(IBall* main, IBall* vice, Fix64Vec3& normal) override;
  void WaitForCollidingModifier(IBall* main, IBall* vice, Fix64Vec3& normal) override;

 private:
  bool active = true;
};

}  // namespace Orvane::PoolPhysics
