/*
 * Abstract min-heap over nodes that the caller allocates, so a node's pointer is also the handle
 * for lowering its key or deleting it.
 */
#pragma once

#include <cstdint>

#include "collections/datastructures/FibonacciHeapNode.h"

namespace DataStructures::FibonacciHeap {

template <class T, class TKey>
class IFibonacciHeap {
 public:
  using Node = FibonacciHeapNode<T, TKey>;
  virtual ~IFibonacciHeap() = default;
  virtual void Clear() = 0;
  virtual void DecreaseKey(Node* x, const TKey& k) = 0;
  // x must be in this heap; the implementation does not check membership.
  virtual void Delete(Node* x) = 0;
  virtual void Insert(Node* node) = 0;
  virtual bool IsEmpty() const = 0;
  virtual Node* Min() const = 0;
  virtual Node* RemoveMin() = 0;
  virtual int32_t Size() const = 0;
};

}  // namespace DataStructures::FibonacciHeap
