/*
 * Abstract queue of items with priorities; a reference from Top dies when Pop removes that item.
 */
#pragma once

namespace DataStructures::PriorityQueue {

template <class T, class TKey>
class IPriorityQueue {
 public:
  virtual ~IPriorityQueue() = default;
  virtual void Insert(T item, TKey priority) = 0;
  virtual const T& Top() const = 0;
  virtual T Pop() = 0;
};

}  // namespace DataStructures::PriorityQueue
