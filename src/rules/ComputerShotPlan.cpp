/*
 * Describes the shot that a player's completed search leads to. The brain is found from the
 * player's concrete type, and the choice goes through the same ChooseShot that PlayResult strikes
 * with, so both follow one rule. Exits without a shot keep the -1 defaults.
 */
#include "rules/ComputerShotPlan.h"

#include <optional>

#include "rules/ComputerPlayerControl.h"
#include "rules/PoolPlayer8Ball.h"
#include "rules/PoolPlayer9BallAI.h"
#include "rules/ai/AiText.h"

namespace Orvane::Rules {

namespace {

// A null player fails both casts and so ends as "(unknown)", like a player of another type.
const AI::PoolAI8Ball* BrainOf(PoolPlayer* player) {
  if (auto* nine = dynamic_cast<PoolPlayer9BallAI*>(player)) return &nine->Brain();
  if (auto* eight = dynamic_cast<PoolPlayer8Ball*>(player)) return &eight->Brain();
  return nullptr;
}

}  // namespace

ComputerShotPlan ComputerShotPlan::Of(PoolPlayer* player) {
  ComputerShotPlan plan;
  const AI::PoolAI8Ball* brain = BrainOf(player);
  if (brain == nullptr) {
    plan.text = "(unknown)";
    return plan;
  }
  const std::optional<AI::StrikeUnit> unit = ComputerPlayerControl::ChooseShot(*brain);
  if (!unit) {
    plan.text = "(none)";
    return plan;
  }
  plan.targetBall = unit->targetBall;
  plan.targetPocket = unit->targetPocket;
  // A negative pocket marks the nearest-ball fallback. Pocket 0 is a real pocket: ball 3 with
  // pocket 0 is described as "ball 3 -> pocket 0".
  if (unit->targetPocket < 0) {
    plan.text = "ball " + std::to_string(unit->targetBall) + ", nearest legal ball (no pot found)";
    return plan;
  }
  plan.text = "ball " + std::to_string(unit->targetBall) + " -> pocket " + std::to_string(unit->targetPocket) + ", " +
              AI::ShotTypeNames(unit->shotType) + ", score " + std::to_string(unit->Score);
  return plan;
}

}  // namespace Orvane::Rules
