#pragma once
// IPriorityQueue<TItem, TPriority>: the contract shared by the binary and the
// Fibonacci heap. Enqueue hands out an entry handle through which a caller
// can move its item toward the front (UpdatePriority) or take it out of the
// middle of the queue (Remove). Entries of equal priority leave in the
// heap's own order, not in arrival order.
//
// The queue is an enumerable sequence of its items (range-for walks it, in
// the implementation's own order, which is not leaving order).

#include <cstdint>
#include <memory>

#include "collections/IEnumerator.h"
#include "collections/IPriorityQueueEntry.h"

namespace Orvane::Utilities::PriorityQueues {

template <class TItem, class TPriority>
class IPriorityQueue {
 public:
  using Entry = std::shared_ptr<IPriorityQueueEntry<TItem>>;

  virtual ~IPriorityQueue() = default;

  virtual int32_t Count() const = 0;
  virtual TItem Peek() const = 0;
  virtual TPriority PeekPriority() const = 0;
  virtual Entry Enqueue(const TItem& item, const TPriority& priority) = 0;
  virtual TItem Dequeue() = 0;
  virtual void UpdatePriority(const Entry& entry, const TPriority& priority) = 0;
  virtual void Remove(const Entry& entry) = 0;
  virtual void Clear() = 0;
  virtual std::unique_ptr<IEnumerator<TItem>> GetEnumerator() const = 0;

  EnumeratorIterator<TItem> begin() const { return EnumeratorIterator<TItem>(GetEnumerator()); }
  EnumeratorIterator<TItem> end() const { return EnumeratorIterator<TItem>(); }
};

}  // namespace Orvane::Utilities::PriorityQueues
