#pragma once
// FibonacciHeapNode<T, TKey>: a node of the textbook Fibonacci heap. All
// members are open; the heap links nodes that the caller owns and hands them
// back directly (no verified handles). A new node is a ring of one.

#include <cstdint>
#include <utility>

namespace DataStructures::FibonacciHeap {

template <class T, class TKey>
class FibonacciHeapNode {
 public:
  FibonacciHeapNode(T data, TKey key) : Data(std::move(data)), Key(std::move(key)) {}
  FibonacciHeapNode(const FibonacciHeapNode&) = delete;
  FibonacciHeapNode& operator=(const FibonacciHeapNode&) = delete;

  T Data;
  TKey Key;
  FibonacciHeapNode* Parent = nullptr;
  FibonacciHeapNode* Child = nullptr;
  FibonacciHeapNode* Left = this;
  FibonacciHeapNode* Right = this;
  bool Mark = false;
  int32_t Degree = 0;
};

}  // namespace DataStructures::FibonacciHeap
