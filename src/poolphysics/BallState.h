#pragma once
// BallState: the state of a ball. A ball is in game when it is awake or
// asleep; potted and removed balls take part in no integration and leave the
// engine at the start of the next step. The ball body names it Ball::State.

#include <cstdint>

namespace Orvane::PoolPhysics {

enum class BallState : int32_t {
  Awake = 0,
  Sleep = 1,
  Potted = 2,
  Removed = 3,
};

}  // namespace Orvane::PoolPhysics
