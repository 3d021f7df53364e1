/*
 * Flattens the verdict of either rules class into one BallResult and renders its flags as text.
 * From picks the expected verdict type by rulesType; when the value holds another type, the result
 * carries only the rulesType.
 */
#include "tableplay/match/BallResult.h"

#include "rules/PoolRules8Ball.h"
#include "rules/PoolRules9Ball.h"

namespace Orvane::PoolControl {
namespace {

// One template serves both verdicts because their fields share names. Feature becomes a plain
// integer, so read it together with rulesType.
template <class Verdict>
void Copy(const Verdict& v, BallResult& out) {
  out.GameOver = v.GameOver;
  out.SwitchPlayer = v.SwitchPlayer;
  out.HandleCueBall = v.HandleCueBall;
  out.Rebreak = v.Rebreak;
  out.FirstPotObj = v.FirstPotObj;
  out.Feature = static_cast<int32_t>(v.Feature);
}

}  // namespace

BallResult BallResult::From(RulesType rulesType, const std::any& verdict) {
  BallResult result;
  result.rulesType = rulesType;
  if (rulesType == RulesType::EightBall) {
    if (const auto* v = std::any_cast<Rules::PoolRules8Ball::Parse8BallResult>(&verdict)) Copy(*v, result);
  } else if (const auto* v = std::any_cast<Rules::PoolRules9Ball::ParseBallResult>(&verdict)) {
    Copy(*v, result);
  }
  return result;
}

// Switch and cue ball flags together give "[SwitchPlayer][HandleCueBall]".
std::string BallResult::ToString() const {
  std::string text;
  if (GameOver) text += "[GameOver]";
  if (SwitchPlayer) text += "[SwitchPlayer]";
  if (HandleCueBall) text += "[HandleCueBall]";
  if (Rebreak) text += "[Rebreak]";
  if (IsTimeOut()) text += "[TimeOut]";
  return text;
}

}  // namespace Orvane::PoolControl
