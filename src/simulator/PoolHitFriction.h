#pragma once
// PoolHitFriction: the friction branch of the ball-against-table-bed
// response.

#include <cstdint>

namespace Orvane::PoolPhysics {

enum class PoolHitFriction : int32_t {
  None = 0,
  Real = 1,
};

}  // namespace Orvane::PoolPhysics
