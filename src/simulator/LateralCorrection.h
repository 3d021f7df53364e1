#pragma once
// LateralCorrection: a ball-ball modifier that records, on each ball of a
// contact, the other ball as its last hit object with the ball's velocity
// half-way through its new impulse (velocity + impulse / 2). A ball that hits
// the same ball twice in a row flags a pending lateral correction.
//
// Like the other ball-ball modifiers it is never installed on an engine: the
// collision responses call its after-solve hook directly after the basic
// impulse exchange, whether or not the balls separate and whatever its
// enabled flag.

#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/BallBallModifier.h"
#include "poolphysics/IBall.h"

namespace Orvane::PoolPhysics {

class LateralCorrection : public BallBallModifier {
 public:
  LateralCorrection() = default;

  // Stored only; nothing reads it.
  bool Action() const { return action; }
  void SetAction(bool value) { action = value; }

  void OnCollidingModifier(IBall* main, IBall* vice, Fix64Vec3& normal) override;
  void WaitForCollidingModifier(IBall* main, IBall* vice, Fix64Vec3& normal) override;

 private:
  bool action = false;
};

}  // namespace Orvane::PoolPhysics
