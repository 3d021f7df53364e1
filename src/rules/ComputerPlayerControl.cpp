#include "rules/ComputerPlayerControl.h"

#include "engine/Log.h"

namespace Orvane::Rules {

using FixedMath::Fix64Vec3;

Engine::Routine ComputerPlayerControl::RunThink(AI::AiThink think) {
  while (think.Resume()) co_await Engine::NextFrame{};
}

std::optional<AI::StrikeUnit> ComputerPlayerControl::ChooseShot(const AI::PoolAI8Ball& brain) {
  const auto& units = brain.StrikeUnits();
  if (units.empty()) return std::nullopt;
  const AI::StrikeUnit& best = units.front();
  if (best.IsSuccess() && !(best.AimDirection() == Fix64Vec3::Zeros)) return best;
  AI::StrikeUnit safety;
  if (brain.TryGetNearestLegalHit(safety)) return safety;
  return std::nullopt;
}

void ComputerPlayerControl::PlayResult(const AI::PoolAI8Ball& brain) {
  Engine::Log::Info("[AI player] think complete, wait for strike.");
  const std::optional<AI::StrikeUnit> shot = ChooseShot(brain);
  if (!shot) {
    if (!brain.StrikeUnits().empty()) Engine::Log::Warning("[AI player] no ball to aim at: nothing is struck.");
    return;
  }
  Fix64Vec3 cueBallPos;
  Engine::Vector3 aim;
  Engine::Vector2 siding;
  float depressed = 0.0f;
  float power = 0.0f;
  float timing = 0.0f;
  PoolPhysics::Fix64PhysImpulse impulse;
  shot->ToStrikeAction(cueBallPos, aim, siding, depressed, power, timing, impulse);
  if (onStrikeCueBall.HasListeners()) onStrikeCueBall.Invoke(cueBallPos, aim, siding, 0.0f, power, 0.0f, impulse);
}

}  // namespace Orvane::Rules
