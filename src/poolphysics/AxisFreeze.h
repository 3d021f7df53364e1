#pragma once
// AxisFreeze: the axis-freeze flags of a fixed-point rigid body: frozen
// position and frozen rotation per axis, combined as bits.

#include <cstdint>

namespace FixedPhysics {

enum class AxisFreeze : uint32_t {
  None = 0,
  PositionX = 1u << 0,
  PositionY = 1u << 1,
  PositionZ = 1u << 2,
  RotationX = 1u << 3,
  RotationY = 1u << 4,
  RotationZ = 1u << 5,
  Position = PositionX | PositionY | PositionZ,
  Rotation = RotationX | RotationY | RotationZ,
  All = Position | Rotation,
};

constexpr AxisFreeze operator|(AxisFreeze a, AxisFreeze b) {
  return static_cast<AxisFreeze>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr AxisFreeze operator&(AxisFreeze a, AxisFreeze b) {
  return static_cast<AxisFreeze>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool HasFlag(AxisFreeze set, AxisFreeze flag) { return (set & flag) == flag; }

}  // namespace FixedPhysics
