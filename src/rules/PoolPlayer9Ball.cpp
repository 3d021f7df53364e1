/*
 * Gives the same neutral answer to both auto-aim queries, since no search stands behind them. The
 * outputs are filled even though the result is false, so a caller can still read them.
 */
#include "rules/PoolPlayer9Ball.h"

#include "rules/PoolRulesBase.h"

namespace Orvane::Rules {

void PoolPlayer9Ball::NoShot(Fix64Vec3& cueBallPos, Engine::Vector3& aimDirect, Engine::Vector2& siding,
                             float& depressed) {
  cueBallPos = Fix64Vec3::Zeros;
  // The rules are reached through their base class, as only the cue ball is needed; without it the
  // zero position set above remains.
  if (PoolRulesBase* rules = PoolRulesBase::Instance()) {
    if (PoolPhysics::Ball* cue = rules->CueBall()) cueBallPos = cue->Position();
  }
  aimDirect = Engine::Vector3(0.0f, 0.0f, 1.0f);
  siding = Engine::Vector2(0.0f, 0.0f);
  depressed = 0.0f;
}

bool PoolPlayer9Ball::TryFindBestHit(Fix64Vec3& cueBallPos, Engine::Vector3& aimDirect, Engine::Vector2& siding,
                                     float& depressed) {
  NoShot(cueBallPos, aimDirect, siding, depressed);
  return false;
}

bool PoolPlayer9Ball::TryGetTargetHit(int, Fix64Vec3& cueBallPos, Engine::Vector3& aimDirect, Engine::Vector2& siding,
                                      float& depressed) {
  NoShot(cueBallPos, aimDirect, siding, depressed);
  return false;
}

}  // namespace Orvane::Rules
