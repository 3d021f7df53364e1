#pragma once

namespace Orvane::Utilities::PriorityQueues {

// The handle of one queued item. A queue hands one out for every item it
// holds; the handle stays valid (and keeps reporting its item) after the item
// has left, but every queue then refuses it.
template <class TItem>
class IPriorityQueueEntry {
 public:
  virtual ~IPriorityQueueEntry() = default;
  virtual const TItem& Item() const = 0;
};

}  // namespace Orvane::Utilities::PriorityQueues
