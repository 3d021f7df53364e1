#pragma once
// PoolPhase: the phases of a pool match as a set of bit flags. One phase is
// one flag; a schedule's working phase may combine several.

#include <cstdint>
#include <string_view>

namespace Orvane::Rules::Cycle {

enum class PoolPhase : int32_t {
  Undefined = 0,
  TurnBegining = 1,
  Aim = 2,
  Strike = 4,
  Rolling = 8,
  Parse = 16,
  TurnEnding = 32,
  ChangeTurn = 64,
  GameInit = 128,
  GameOver = 256,
  GameRestore = 512,
};

constexpr PoolPhase operator|(PoolPhase a, PoolPhase b) {
  return static_cast<PoolPhase>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr PoolPhase operator&(PoolPhase a, PoolPhase b) {
  return static_cast<PoolPhase>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr PoolPhase& operator|=(PoolPhase& a, PoolPhase b) { return a = a | b; }

// True when value holds every flag of flags ((value & flags) == flags); every
// value contains Undefined.
constexpr bool Contains(PoolPhase value, PoolPhase flags) { return (value & flags) == flags; }

// The name of a single phase ("Aim", "GameOver", ...); "" for a combination
// or an unknown value.
constexpr std::string_view ToString(PoolPhase phase) {
  switch (phase) {
    case PoolPhase::Undefined: return "Undefined";
    case PoolPhase::TurnBegining: return "TurnBegining";
    case PoolPhase::Aim: return "Aim";
    case PoolPhase::Strike: return "Strike";
    case PoolPhase::Rolling: return "Rolling";
    case PoolPhase::Parse: return "Parse";
    case PoolPhase::TurnEnding: return "TurnEnding";
    case PoolPhase::ChangeTurn: return "ChangeTurn";
    case PoolPhase::GameInit: return "GameInit";
    case PoolPhase::GameOver: return "GameOver";
    case PoolPhase::GameRestore: return "GameRestore";
  }
  return "";
}

}  // namespace Orvane::Rules::Cycle
