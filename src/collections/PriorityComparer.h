#pragma once
// The comparer of a priority queue and the leaving order built from it.
// A comparer returns a negative number, zero or a positive number when its
// first argument is smaller than, equal to or larger than its second. The
// leaving order `Compare(a, b) < 0` means that a leaves before b: the
// comparer itself for a minimum queue, the comparer with its arguments
// swapped for a maximum queue.

#include <functional>
#include <string>

#include "collections/PriorityQueueType.h"
#include "fixedmath/Exceptions.h"

namespace Orvane::Utilities::PriorityQueues {

template <class TPriority>
using PriorityComparer = std::function<int(const TPriority&, const TPriority&)>;

// The natural order of TPriority (enumerations by their integer values).
template <class TPriority>
PriorityComparer<TPriority> DefaultPriorityComparer() {
  return [](const TPriority& a, const TPriority& b) { return a < b ? -1 : (b < a ? 1 : 0); };
}

namespace Detail {

// Checks the constructor arguments in the order the heaps test them and
// builds the leaving order.
template <class TPriority>
PriorityComparer<TPriority> MakeLeavingOrder(PriorityQueueType type, PriorityComparer<TPriority> comparer) {
  if (!comparer) throw ArgumentNullException("comparer");
  switch (type) {
    case PriorityQueueType::Minimum:
      return comparer;
    case PriorityQueueType::Maximum:
      return [c = std::move(comparer)](const TPriority& a, const TPriority& b) { return c(b, a); };
  }
  throw ArgumentException("Unknown priority queue type: " + std::to_string(static_cast<int>(type)), "type");
}

}  // namespace Detail
}  // namespace Orvane::Utilities::PriorityQueues
