#pragma once

#include <cstdint>

namespace Orvane::Utilities::PriorityQueues {

// Which end of the order leaves a priority queue first.
enum class PriorityQueueType : int32_t {
  Minimum = 0,  // the smallest priority first
  Maximum = 1,  // the largest priority first
};

}  // namespace Orvane::Utilities::PriorityQueues
