#pragma once
// Pool8BallPlayerPhase: a player's standing in an 8-ball match (the rules
// name it PoolRules8Ball::PlayerPhase). It lives in its own header so that
// the snapshot can carry it without the rules component.

#include <cstdint>
#include <string_view>

namespace Orvane::Rules {

enum class Pool8BallPlayerPhase : int32_t {
  Undefined = 0,
  Break = 1,
  UnSelected = 2,
  SelectSolid = 3,
  SelectStripe = 4,
  MatchPoint = 5,
};

constexpr std::string_view ToString(Pool8BallPlayerPhase phase) {
  switch (phase) {
    case Pool8BallPlayerPhase::Undefined: return "Undefined";
    case Pool8BallPlayerPhase::Break: return "Break";
    case Pool8BallPlayerPhase::UnSelected: return "UnSelected";
    case Pool8BallPlayerPhase::SelectSolid: return "SelectSolid";
    case Pool8BallPlayerPhase::SelectStripe: return "SelectStripe";
    case Pool8BallPlayerPhase::MatchPoint: return "MatchPoint";
  }
  return "Unknown";
}

}  // namespace Orvane::Rules
