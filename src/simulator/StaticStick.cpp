/*
 * Weakens the push on a resting ball and strengthens the rebound of the ball that hits it softly,
 * by rescaling impulses already stored on both. It reads velocities to find the resting ball, so
 * it must run before those impulses are turned into velocity.
 */
#include "simulator/StaticStick.h"

#include "fixedmath/Fix64Mathf.h"
#include "poolphysics/PhysicsConstants.h"

namespace Orvane::PoolPhysics {

using FixedMath::Fix64Mathf;
using PC = PhysicsConstants;

StaticStick::StaticStick() : StaticStick(BallElasticType::Ancient) {}

StaticStick::StaticStick(BallElasticType type)
    : stickType(type),
      speedHiLimit(PC::BALL_ELASTIC_CriticleSpeed_Start),
      speedLoLimit(PC::BALL_ELASTIC_CriticleSpeed_Final),
      reflectRateBonus(PC::Ball_Elastic_FinalMoreReflectRate_NormalVel),
      transRateFinal(PC::Ball_Elastic_FinalTransRate_NormalVel) {}

void StaticStick::OnCollidingModifier(IBall*, IBall*, Fix64Vec3&) {}

void StaticStick::WaitForCollidingModifier(IBall* main, IBall* vice, Fix64Vec3& normal) {
  if (stickType == BallElasticType::Ancient || main == nullptr || vice == nullptr) return;

  IBall* still = nullptr;
  IBall* other = nullptr;
  Fix64Vec3 towardStill;  // from the moving ball to the resting one
  // Two resting balls take this branch too, but then s is 0 and nothing is changed.
  if (main->LinearVelocity() == Fix64Vec3::Zeros) {
    still = main;
    other = vice;
    towardStill = -normal;
  } else if (vice->LinearVelocity() == Fix64Vec3::Zeros) {
    still = vice;
    other = main;
    towardStill = normal;
  } else {
    return;
  }

  const Fix64 s = -((still->LinearVelocity() - other->LinearVelocity()).Dot(towardStill));
  if (!(s > Fix64::Zero)) return;

  // With the default limits s = 0.525 gives f = 0.5: the moving ball's impulse is scaled by 1.025,
  // the resting ball's by 0.525.
  const Fix64 f = Fix64Mathf::InverseLerp(speedHiLimit, speedLoLimit, s);
  other->SetLinearImpulse(-((-other->LinearImpulse()) * (Fix64::One + reflectRateBonus * f)));
  still->SetLinearImpulse(still->LinearImpulse() * (Fix64::One - (Fix64::One - transRateFinal) * f));
}

}  // namespace Orvane::PoolPhysics
