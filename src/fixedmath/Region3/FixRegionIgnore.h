#pragma once
// FixRegionIgnore: a set of box axes, used to pick the axes of a point test.

#include <cstdint>

namespace FixedMath::Region3 {

enum class FixRegionIgnore : int32_t {
  None = 0,
  IgnoreX = 1,
  IgnoreY = 2,
  IgnoreXY = 3,
  IgnoreZ = 4,
  IgnoreXZ = 5,
  IgnoreYZ = 6,
};

constexpr FixRegionIgnore operator|(FixRegionIgnore a, FixRegionIgnore b) {
  return static_cast<FixRegionIgnore>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr FixRegionIgnore operator&(FixRegionIgnore a, FixRegionIgnore b) {
  return static_cast<FixRegionIgnore>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}
// True when every axis of flag is in value.
constexpr bool HasFlag(FixRegionIgnore value, FixRegionIgnore flag) { return (value & flag) == flag; }

}  // namespace FixedMath::Region3
