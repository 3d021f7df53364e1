#pragma once
// AngPowRandBreakModifier: a break modifier that spreads the rack by a
// seeded, turned push. On the first ball-ball contact after it is armed
// (enabled) and installed, it records the moving ball of the contact (the
// main ball when it is awake, else the vice ball) as the cue ball and the
// other as the target, disarms itself after the contact's response and, in
// RandomAngle mode, gives every ball of its engine an extra impulse away
// from the centre of the rack:
//   centre = the mean position of the engine's balls other than the cue ball
//   d      = |J . u|, J the target's impulse from this contact, u the
//            direction from the centre to the target
//   angle  = (((cos(seed) + 1 + |seed| id) mod 2) - 1) * AngRangDeg (in radians)
//   every ball (the cue ball too, in the engine's order) is woken and its
//   impulse grows by (0.5 d) * Normalize(QuickYRotate(position - centre, angle)).
// So the push of each ball deviates by a fixed angle, set by the seed and
// the ball's id, of at most AngRangDeg degrees. Ancient and None only disarm.
// Then AfterActions, when set, is called with the engine.
//
// It is a complete alternative to the table simulator's scripted break and
// copies into a mirror engine like it (IPoolFakeBreaker).
//
// Main thread only. The spread allocates nothing once its working list has
// grown to the table's ball count.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/BallBallFakeBreaker.h"
#include "poolphysics/IBall.h"
#include "poolphysics/IPoolFakeBreaker.h"
#include "poolphysics/PoolEngine.h"

namespace Orvane::PoolPhysics::Modifiers {

class AngPowRandBreakModifier : public BallBallFakeBreaker {
 public:
  enum class PowerType : int32_t {
    None = 0,
    Ancient = 1,
    RandomAngle = 2,
  };
  using AfterActionsFn = std::function<void(PoolEngine*)>;

  // pi / 180.
  static inline const Fix64 DegToRad = Fix64::Pi / Fix64(180);

  // Armed, seed 0, 5 degrees, 20 per cent, Ancient, on no engine.
  AngPowRandBreakModifier();
  ~AngPowRandBreakModifier() override;

  int32_t RandomSeeds() const { return randomSeeds; }
  void SetRandomSeeds(int32_t value) { randomSeeds = value; }
  // Largest deviation of a ball's push, in degrees.
  Fix64 AngRangDeg() const { return angRangDeg; }
  void SetAngRangDeg(Fix64 value) { angRangDeg = value; }
  // Power range in per cent; stored and copied, not used by the spread.
  Fix64 PowRangPrec() const { return powRangPrec; }
  void SetPowRangPrec(Fix64 value) { powRangPrec = value; }
  PowerType GenerateType() const { return generateType; }
  void SetGenerateType(PowerType value) { generateType = value; }
  const AfterActionsFn& AfterActions() const { return afterActions; }
  void SetAfterActions(AfterActionsFn value) { afterActions = std::move(value); }

  // Copies the enabled flag, RandomSeeds, AngRangDeg, PowRangPrec,
  // GenerateType and AfterActions.
  void CloneFrom(const AngPowRandBreakModifier& another);

  // A turn about the y axis in the table plane that drops y: below 10
  // degrees either way (strictly) the small-angle form
  // (x - rad z, 0, z + rad x), else (x cos - z sin, 0, z cos + x sin).
  static Fix64Vec3 QuickYRotate(const Fix64Vec3& vec, Fix64 rad);

  // ---- IPoolFakeBreaker --------------------------------------------------------
  // A new modifier installed on the engine, then CloneFrom(this).
  std::unique_ptr<IPoolFakeBreaker> CloneFakeBreak(PoolEngine* engine) override;
  bool TryCloneFrom(IPoolFakeBreaker* source) override;

  // ---- hooks (only while armed and installed) ----------------------------------
  void OnCollidingModifier(IBall* main, IBall* vice, Fix64Vec3& normal) override;
  void WaitForCollidingModifier(IBall* main, IBall* vice, Fix64Vec3& normal) override;

 private:
  void RandomAnglePower();

  std::vector<IBall*> balls;
  IBall* cue = nullptr;
  IBall* target = nullptr;
  int32_t randomSeeds = 0;
  Fix64 angRangDeg = Fix64(5);
  Fix64 powRangPrec = Fix64(20);
  PowerType generateType = PowerType::Ancient;
  AfterActionsFn afterActions;
};

}  // namespace Orvane::PoolPhysics::Modifiers
