#pragma once
// ShotType: the verdict flags of a candidate shot. The search sets only
// Failure, Success and Direct; the other kinds are reserved.

#include <cstdint>
#include <string>

namespace Orvane::AI {

enum class ShotType : int32_t {
  Undefine = 0,
  Failure = 1,
  Success = 2,
  Direct = 4,
  Bank = 8,
  Kick = 16,
  Kiss = 32,
};

constexpr ShotType operator|(ShotType a, ShotType b) {
  return static_cast<ShotType>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr ShotType operator&(ShotType a, ShotType b) {
  return static_cast<ShotType>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
constexpr ShotType operator~(ShotType a) { return static_cast<ShotType>(~static_cast<int32_t>(a)); }

// True when every flag of `flag` is in `value` (Undefine is in every value).
constexpr bool HasFlag(ShotType value, ShotType flag) { return (value & flag) == flag; }

// The names of every flag the value holds, ascending, joined by ", "
// (Undefine always first).
std::string ShotTypeNames(ShotType value);

}  // namespace Orvane::AI
