#pragma once
// Pool9BallPlayerPhase: a player's standing in a 9-ball match (the rules
// name it PoolRules9Ball::PlayerPhase). It lives in its own header so that
// the snapshot can carry it without the rules component.

#include <cstdint>
#include <string_view>

namespace Orvane::Rules {

enum class Pool9BallPlayerPhase : int32_t {
  Undefined = 0,
  Break = 1,
  PushOut = 2,  // the player has chosen a push-out for the shot at hand
  Play = 3,
};

constexpr std::string_view ToString(Pool9BallPlayerPhase phase) {
  switch (phase) {
    case Pool9BallPlayerPhase::Undefined: return "Undefined";
    case Pool9BallPlayerPhase::Break: return "Break";
    case Pool9BallPlayerPhase::PushOut: return "PushOut";
    case Pool9BallPlayerPhase::Play: return "Play";
  }
  return "Unknown";
}

}  // namespace Orvane::Rules
