/*
 * Answers auto-aim requests for an 8-ball player by running a shot search to its end inside the
 * call. Both public queries go through AutoAim, which snapshots the table from the current rules,
 * searches on the brain that AutoAimBrain picks and converts the front candidate into aiming
 * values. When that yields nothing, NoShot fills the same outputs, so callers get defined values
 * with either answer.
 */
#include "rules/PoolPlayer8Ball.h"

#include "rules/PoolRules8Ball.h"
#include "rules/ai/PoolAI8Ball.h"
#include "simulator/PhysicsSimulator.h"

namespace Orvane::Rules {

PoolPlayer8Ball::PoolPlayer8Ball() = default;

// Defined here because deleting the brain needs its complete type, which the header only
// forward-declares.
PoolPlayer8Ball::~PoolPlayer8Ball() = default;

// Creation and initialisation are tested separately: a brain made before the scene had a simulator
// keeps a null Mirror, and a later call can still initialise it.
AI::PoolAI8Ball& PoolPlayer8Ball::Brain() {
  if (!brain) brain = std::make_unique<AI::PoolAI8Ball>();
  // The scene's simulator, never a new one made for the brain.
  if (brain->Mirror() == nullptr && !PoolPhysics::PhysicsSimulator::IsNull()) {
    brain->Initialize(PoolPhysics::PhysicsSimulator::Instance());
  }
  return *brain;
}

void PoolPlayer8Ball::OnStart() { Brain(); }

void PoolPlayer8Ball::NoShot(Fix64Vec3& cueBallPos, Engine::Vector3& aimDirect, Engine::Vector2& siding,
                             float& depressed) {
  cueBallPos = Fix64Vec3::Zeros;
  if (PoolRules8Ball* rules = PoolRules8Ball::Instance()) {
    if (PoolPhysics::Ball* cue = rules->CueBall()) cueBallPos = cue->Position();
  }
  aimDirect = Engine::Vector3(0.0f, 0.0f, 1.0f);
  siding = Engine::Vector2(0.0f, 0.0f);
  depressed = 0.0f;
}

// A null targetBallId searches without a chosen ball; otherwise the pointed-to id limits the
// search to that ball. The snapshot stays alive until the search has finished.
bool PoolPlayer8Ball::AutoAim(const int* targetBallId, Fix64Vec3& cueBallPos, Engine::Vector3& aimDirect,
                              Engine::Vector2& siding, float& depressed) {
  if (PoolRules8Ball* rules = PoolRules8Ball::Instance()) {
    const std::unique_ptr<Pool8BallGameStates> snapshot = rules->GetCurrent8BallGameStates();
    AI::PoolAI8Ball& search = AutoAimBrain();
    AI::AiThink think =
        targetBallId != nullptr ? search.GetAutoAimTarget(*snapshot, *targetBallId) : search.GetThink(*snapshot);
    think.RunToEnd();
    const auto& units = search.StrikeUnits();
    // Only the front unit is looked at. An empty list or a front unit without success falls
    // through to NoShot.
    if (!units.empty() && units.front().IsSuccess()) {
      // ToStrikeAction also fills power, timing and impulse; they are dropped because a suggestion
      // covers only position and aim.
      float power = 0.0f;
      float timing = 0.0f;
      PoolPhysics::Fix64PhysImpulse impulse;
      units.front().ToStrikeAction(cueBallPos, aimDirect, siding, depressed, power, timing, impulse);
      return true;
    }
  }
  NoShot(cueBallPos, aimDirect, siding, depressed);
  return false;
}

bool PoolPlayer8Ball::TryFindBestHit(Fix64Vec3& cueBallPos, Engine::Vector3& aimDirect, Engine::Vector2& siding,
                                     float& depressed) {
  return AutoAim(nullptr, cueBallPos, aimDirect, siding, depressed);
}

bool PoolPlayer8Ball::TryGetTargetHit(int targetBallId, Fix64Vec3& cueBallPos, Engine::Vector3& aimDirect,
                                      Engine::Vector2& siding, float& depressed) {
  return AutoAim(&targetBallId, cueBallPos, aimDirect, siding, depressed);
}

}  // namespace Orvane::Rules
