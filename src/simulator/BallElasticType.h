#pragma once
// BallElasticType: whether a resting ball hit very softly sticks (see
// StaticStick).

#include <cstdint>

namespace Orvane::PoolPhysics {

enum class BallElasticType : int32_t {
  Ancient = 0,
  Static_Stick = 1,
};

}  // namespace Orvane::PoolPhysics
