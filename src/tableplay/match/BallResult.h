#pragma once
// BallResult: the match driver's copy of one shot verdict, whichever rules
// gave it. The rules hand their verdict over as std::any (an 8-ball
// Parse8BallResult or a 9-ball ParseBallResult); From copies the five values
// both share and the feature flags as their raw value, and records the rules
// type. Anything else (an empty value, a verdict of other rules) gives the
// empty result of that rules type.
//
// Both rule sets give the time-out flag the value 512, so IsTimeOut reads
// the raw flags alike. The text form concatenates "[GameOver]",
// "[SwitchPlayer]", "[HandleCueBall]", "[Rebreak]" and "[TimeOut]" for the
// flags that are set, in that order.

#include <any>
#include <cstdint>
#include <string>

#include "tableplay/match/RulesType.h"

namespace Orvane::PoolControl {

struct BallResult {
  static constexpr int32_t TIME_OUT_FEATURE = 512;

  RulesType rulesType = RulesType::EightBall;
  bool GameOver = false;
  bool SwitchPlayer = false;
  bool HandleCueBall = false;
  bool Rebreak = false;
  int32_t FirstPotObj = 0;
  // The verdict's feature flags (the rules' ResultFeature), raw.
  int32_t Feature = 0;

  static BallResult From(RulesType rulesType, const std::any& verdict);

  bool IsTimeOut() const { return (Feature & TIME_OUT_FEATURE) != 0; }
  std::string ToString() const;
};

}  // namespace Orvane::PoolControl
