#pragma once
// DelayedQueueItem: one item of the main-thread dispatcher (Loom): a
// callback taking one argument, an array of values, and that array.

#include <any>
#include <functional>
#include <vector>

namespace Velk {

struct DelayedQueueItem {
  using Params = std::vector<std::any>;
  using Action = std::function<void(const Params&)>;

  Action action;
  Params param;
};

}  // namespace Velk
