#pragma once
// PriorityQueue<TElement, TPriority>: a minimum-first queue over the textbook
// Fibonacci heap. The queue owns the nodes it makes: Pop frees the node of
// the element it returns, and the destructor frees the rest. Top and Pop on
// an empty queue raise InvalidOperationException.

#include <utility>
#include <vector>

#include "collections/datastructures/FibonacciHeap.h"
#include "collections/datastructures/IPriorityQueue.h"
#include "fixedmath/Exceptions.h"

namespace DataStructures::PriorityQueue {

template <class TElement, class TPriority>
class PriorityQueue : public IPriorityQueue<TElement, TPriority> {
  using Heap = FibonacciHeap::FibonacciHeap<TElement, TPriority>;
  using Node = FibonacciHeap::FibonacciHeapNode<TElement, TPriority>;

 public:
  // minPriority: a priority no larger than any the queue will be given.
  explicit PriorityQueue(TPriority minPriority) : heap(std::move(minPriority)) {}
  PriorityQueue(const PriorityQueue&) = delete;
  PriorityQueue& operator=(const PriorityQueue&) = delete;
  ~PriorityQueue() override { FreeRing(heap.Min()); }

  void Insert(TElement item, TPriority priority) override { heap.Insert(new Node(std::move(item), std::move(priority))); }

  const TElement& Top() const override {
    if (heap.IsEmpty()) throw Orvane::InvalidOperationException("The priority queue is empty.");
    return heap.Min()->Data;
  }

  TElement Pop() override {
    if (heap.IsEmpty()) throw Orvane::InvalidOperationException("The priority queue is empty.");
    Node* node = heap.RemoveMin();
    TElement data = std::move(node->Data);
    delete node;
    return data;
  }

  int Size() const { return heap.Size(); }
  bool IsEmpty() const { return heap.IsEmpty(); }

 private:
  static void FreeRing(Node* first) {
    if (first == nullptr) return;
    std::vector<Node*> ring;
    Node* n = first;
    do {
      ring.push_back(n);
      n = n->Right;
    } while (n != first);
    for (Node* r : ring) {
      if (r->Degree > 0) FreeRing(r->Child);
      delete r;
    }
  }

  Heap heap;
};

}  // namespace DataStructures::PriorityQueue
