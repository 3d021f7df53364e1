#pragma once
// StaticStick: a ball-ball modifier for a ball at rest that is hit very
// softly. After the basic exchange has given the resting ball the closing
// speed s of the moving ball along the line of centres, and the moving ball
// the same impulse back:
//   f = InverseLerp(SpeedHiLimit, SpeedLoLimit, s)   (0 from s = 1 up, 1 at s <= 0.05)
//   moving ball: impulse = -((-impulse) * (1 + ReflectRateBonus * f))
//   resting ball: impulse = impulse * (1 - (1 - TransRateFinal) * f)
// so that at the softest hits the resting ball takes only 5 per cent of its
// impulse and the moving ball rebounds with 5 per cent more. Both negations
// of the moving ball's rule stay: each product of the negated impulse is
// floored before it is negated back.
//
// Which ball rests: the main ball of the contact when its velocity is exactly
// zero, else the vice ball when its velocity is exactly zero; with two moving
// balls nothing changes.
//
// The closing speed is always measured along the line from the moving ball
// to the resting one: s = -((still velocity - other velocity) . n_os), with
// n_os the contact normal when the resting ball is the vice ball (the normal
// runs from main to vice) and the reversed normal when the resting ball is
// the main ball. The engine makes the ball with the lower id the main ball of
// a pair, so without the reversal a resting ball with the lower id would
// never stick while one with the higher id would; with it the rule depends
// only on which ball moves, never on the ids. A ball moving away (s <= 0)
// changes nothing.
//
// Never installed on an engine: the collision responses call its after-solve
// hook directly; its enabled flag is not consulted.

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/BallBallModifier.h"
#include "poolphysics/IBall.h"
#include "simulator/BallElasticType.h"

namespace Orvane::PoolPhysics {

class StaticStick : public BallBallModifier {
 public:
  // Ancient (acts never), with the table's four values.
  StaticStick();
  // The given type, with the table's four values.
  explicit StaticStick(BallElasticType type);

  BallElasticType StickType() const { return stickType; }
  void SetStickType(BallElasticType value) { stickType = value; }
  // Closing speed at and above which nothing changes (1).
  Fix64 SpeedHiLimit() const { return speedHiLimit; }
  void SetSpeedHiLimit(Fix64 value) { speedHiLimit = value; }
  // Closing speed at and below which the effect is full (0.05).
  Fix64 SpeedLoLimit() const { return speedLoLimit; }
  void SetSpeedLoLimit(Fix64 value) { speedLoLimit = value; }
  // Extra rebound of the moving ball at full effect (0.05).
  Fix64 ReflectRateBonus() const { return reflectRateBonus; }
  void SetReflectRateBonus(Fix64 value) { reflectRateBonus = value; }
  // Share of its impulse that the resting ball keeps at full effect (0.05).
  Fix64 TransRateFinal() const { return transRateFinal; }
  void SetTransRateFinal(Fix64 value) { transRateFinal = value; }

  void OnCollidingModifier(IBall* main, IBall* vice, Fix64Vec3& normal) override;
  void WaitForCollidingModifier(IBall* main, IBall* vice, Fix64Vec3& normal) override;

 private:
  BallElasticType stickType;
  Fix64 speedHiLimit;
  Fix64 speedLoLimit;
  Fix64 reflectRateBonus;
  Fix64 transRateFinal;
};

}  // namespace Orvane::PoolPhysics
