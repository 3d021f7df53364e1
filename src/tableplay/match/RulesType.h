#pragma once
// RulesType: the game a match is played by, EightBall 0 or NineBall 1. The
// match set-up record names it by its table style; the driver and the rules
// facade choose the rules component by it.

#include <cstdint>
#include <string_view>

namespace Orvane::PoolControl {

enum class RulesType : int32_t { EightBall = 0, NineBall = 1 };

constexpr std::string_view ToString(RulesType type) {
  switch (type) {
    case RulesType::EightBall: return "EightBall";
    case RulesType::NineBall: return "NineBall";
  }
  return "Unknown";
}

}  // namespace Orvane::PoolControl
