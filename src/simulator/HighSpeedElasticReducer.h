#pragma once
// HighSpeedElasticReducer: a ball-ball modifier that limits the impulse of
// the slower ball when the speeds of the two balls differ by far more than
// they close along the line of centres (a thin, glancing hit of a fast ball).
//
// SecLimit (the table's mode): with s = -((vice v - main v) . n) the closing
// speed and diff = |main v| - |vice v|,
//   k = 1 - (1 - FinalSpeedRate) * InverseLerp(SpeedNormalRateBegin, SpeedNormalRateComplete, diff / s)
// scales the impulse of the slower ball (the vice ball when diff > 0, the
// main ball when diff < 0; equal speeds change nothing). With the table's
// values k is 1 while diff / s <= 3 and falls to 0.45 at 6 and above. A zero
// closing speed changes nothing (and divides by nothing).
//
// SpdDifLimit: when the speeds differ by more than CriticalSpeedDifferent,
// the slower ball's impulse is scaled by r + (1 - r) * ExcessTransRate, with
// r = (+-CriticalSpeedDifferent) / diff.
//
// NONE: nothing.
//
// Never installed on an engine: the collision responses call its after-solve
// hook directly; its enabled flag is not consulted.

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/BallBallModifier.h"
#include "poolphysics/IBall.h"
#include "simulator/HighSpeedElasticReduce.h"

namespace Orvane::PoolPhysics {

class HighSpeedElasticReducer : public BallBallModifier {
 public:
  // NONE, with the table's five values.
  HighSpeedElasticReducer();
  // The given mode, with the table's five values.
  explicit HighSpeedElasticReducer(HighSpeedElasticReduce mode);

  HighSpeedElasticReduce ReducingType() const { return reducingType; }
  void SetReducingType(HighSpeedElasticReduce value) { reducingType = value; }
  Fix64 CriticalSpeedDifferent() const { return criticalSpeedDifferent; }
  void SetCriticalSpeedDifferent(Fix64 value) { criticalSpeedDifferent = value; }
  Fix64 ExcessTransRate() const { return excessTransRate; }
  void SetExcessTransRate(Fix64 value) { excessTransRate = value; }
  Fix64 SpeedNormalRateBegin() const { return speedNormalRateBegin; }
  void SetSpeedNormalRateBegin(Fix64 value) { speedNormalRateBegin = value; }
  Fix64 SpeedNormalRateComplete() const { return speedNormalRateComplete; }
  void SetSpeedNormalRateComplete(Fix64 value) { speedNormalRateComplete = value; }
  Fix64 FinalSpeedRate() const { return finalSpeedRate; }
  void SetFinalSpeedRate(Fix64 value) { finalSpeedRate = value; }

  void OnCollidingModifier(IBall* main, IBall* vice, Fix64Vec3& normal) override;
  void WaitForCollidingModifier(IBall* main, IBall* vice, Fix64Vec3& normal) override;

 private:
  void SecLimit(IBall* main, IBall* vice, const Fix64Vec3& normal);
  void SpdDifLimit(IBall* main, IBall* vice);

  HighSpeedElasticReduce reducingType;
  Fix64 criticalSpeedDifferent;
  Fix64 excessTransRate;
  Fix64 speedNormalRateBegin;
  Fix64 speedNormalRateComplete;
  Fix64 finalSpeedRate;
};

}  // namespace Orvane::PoolPhysics
