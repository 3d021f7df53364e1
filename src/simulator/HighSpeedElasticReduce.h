#pragma once
// HighSpeedElasticReduce: how the high-speed reducer shares out the impulses
// of a ball-ball contact (see HighSpeedElasticReducer).

#include <cstdint>

namespace Orvane::PoolPhysics {

enum class HighSpeedElasticReduce : int32_t {
  NONE = 0,
  SpdDifLimit = 1,
  SecLimit = 2,
};

}  // namespace Orvane::PoolPhysics
