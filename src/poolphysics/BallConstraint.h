#pragma once
// BallConstraint: OnPool keeps a ball on the table plane and selects the
// table friction; None lets gravity act on its y velocity instead.

#include <cstdint>

namespace Orvane::PoolPhysics {

enum class BallConstraint : int32_t {
  None = 0,
  OnPool = 1,
};

}  // namespace Orvane::PoolPhysics
