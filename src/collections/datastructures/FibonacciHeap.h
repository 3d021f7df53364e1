#pragma once
// FibonacciHeap<T, TKey>: a textbook Fibonacci min-heap over caller-owned
// nodes, keyed by the natural order of TKey. The heap never allocates or
// frees nodes: the caller keeps every node alive while it is in the heap and
// gets it back from RemoveMin. Clear forgets the nodes without touching them.
//
// `minKeyValue`, given to the constructor, must be no larger than any key the
// heap will hold; Delete lowers a node's key to it and removes it.

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "collections/datastructures/IFibonacciHeap.h"
#include "fixedmath/Exceptions.h"

namespace DataStructures::FibonacciHeap {

template <class T, class TKey>
class FibonacciHeap : public IFibonacciHeap<T, TKey> {
 public:
  using Node = FibonacciHeapNode<T, TKey>;

  // 1 / ln(golden ratio).
  static constexpr double OneOverLogPhi = 2.0780869212350273;

  explicit FibonacciHeap(TKey minKeyValue) : minKeyValue_(std::move(minKeyValue)) {}

  bool IsEmpty() const override { return minNode_ == nullptr; }
  int32_t Size() const override { return nodesCount_; }
  Node* Min() const override { return minNode_; }
  const TKey& MinKeyValue() const { return minKeyValue_; }

  void Clear() override {
    minNode_ = nullptr;
    nodesCount_ = 0;
  }

  // The node goes on the root ring right after the minimum and becomes the
  // minimum only with a smaller key.
  void Insert(Node* node) override {
    if (minNode_ != nullptr) {
      PasteAfter(node, minNode_);
      if (node->Key < minNode_->Key) minNode_ = node;
    } else {
      minNode_ = node;
    }
    ++nodesCount_;
  }

  // A larger key raises ArgumentException ("decreaseKey() got larger key
  // value") and changes nothing.
  void DecreaseKey(Node* x, const TKey& k) override {
    if (x->Key < k) throw Orvane::ArgumentException("decreaseKey() got larger key value", "k");
    x->Key = k;
    Node* y = x->Parent;
    if (y != nullptr && x->Key < y->Key) {
      Cut(x, y);
      CascadingCut(y);
    }
    if (x->Key < minNode_->Key) minNode_ = x;
  }

  // Removes x: its key drops to minKeyValue, then x is taken as the minimum.
  // x is cut to the root ring and made the minimum even when another node
  // already holds a key equal to minKeyValue (or its parent does), so that
  // Delete always removes x itself and never another node.
  void Delete(Node* x) override {
    DecreaseKey(x, minKeyValue_);
    if (Node* y = x->Parent; y != nullptr) {
      Cut(x, y);
      CascadingCut(y);
    }
    minNode_ = x;
    RemoveMin();
  }

  // The minimum, taken off the heap (null when empty); its children go to
  // the root ring and the roots are consolidated.
  Node* RemoveMin() override {
    Node* z = minNode_;
    if (z == nullptr) return nullptr;
    int32_t numKids = z->Degree;
    Node* x = z->Child;
    while (numKids > 0) {
      Node* tempRight = x->Right;
      Unlink(x);
      PasteAfter(x, minNode_);
      x->Parent = nullptr;
      x = tempRight;
      --numKids;
    }
    Unlink(z);
    if (z == z->Right) {
      minNode_ = nullptr;
    } else {
      minNode_ = z->Right;
      Consolidate();
    }
    --nodesCount_;
    return z;
  }

  // A heap holding the roots of both: h2's ring is spliced in after h1's
  // minimum. The two heaps keep their own fields and share their nodes with
  // the result.
  static FibonacciHeap Union(const FibonacciHeap& h1, const FibonacciHeap& h2) {
    FibonacciHeap h(h1.minKeyValue_ < h2.minKeyValue_ ? h1.minKeyValue_ : h2.minKeyValue_);
    h.minNode_ = h1.minNode_;
    if (h.minNode_ != nullptr) {
      if (h2.minNode_ != nullptr) {
        h.minNode_->Right->Left = h2.minNode_->Left;
        h2.minNode_->Left->Right = h.minNode_->Right;
        h.minNode_->Right = h2.minNode_;
        h2.minNode_->Left = h.minNode_;
        if (h2.minNode_->Key < h1.minNode_->Key) h.minNode_ = h2.minNode_;
      }
    } else {
      h.minNode_ = h2.minNode_;
    }
    h.nodesCount_ = h1.nodesCount_ + h2.nodesCount_;
    return h;
  }

 private:
  static void PasteAfter(Node* n, Node* p) {
    n->Left = p;
    n->Right = p->Right;
    p->Right = n;
    n->Right->Left = n;
  }

  static void Unlink(Node* n) {
    n->Left->Right = n->Right;
    n->Right->Left = n->Left;
  }

  void Cut(Node* x, Node* y) {
    Unlink(x);
    --y->Degree;
    if (y->Child == x) y->Child = x->Right;
    if (y->Degree == 0) y->Child = nullptr;
    PasteAfter(x, minNode_);
    x->Parent = nullptr;
    x->Mark = false;
  }

  void CascadingCut(Node* y) {
    Node* z = y->Parent;
    if (z == nullptr) return;
    if (!y->Mark) {
      y->Mark = true;
    } else {
      Cut(y, z);
      CascadingCut(z);
    }
  }

  // y goes under x.
  static void Link(Node* y, Node* x) {
    Unlink(y);
    y->Parent = x;
    if (x->Child == nullptr) {
      x->Child = y;
      y->Right = y;
      y->Left = y;
    } else {
      PasteAfter(y, x->Child);
    }
    ++x->Degree;
    y->Mark = false;
  }

  void Consolidate() {
    // floor(ln(n) / ln(phi)) + 1 places, n still counting the removed node.
    // The table grows if a degree ever reaches past it, so rounding of the
    // logarithm can never index out of bounds.
    const std::size_t size =
        static_cast<std::size_t>(std::floor(std::log(static_cast<double>(nodesCount_)) * OneOverLogPhi)) + 1;
    std::vector<Node*> table(size, nullptr);

    int32_t numRoots = 0;
    Node* x = minNode_;
    if (x != nullptr) {
      ++numRoots;
      for (Node* r = x->Right; r != minNode_; r = r->Right) ++numRoots;
    }
    while (numRoots > 0) {
      std::size_t d = static_cast<std::size_t>(x->Degree);
      Node* next = x->Right;
      for (;;) {
        if (d >= table.size()) table.resize(d + 1, nullptr);
        Node* y = table[d];
        if (y == nullptr) break;
        if (y->Key < x->Key) std::swap(x, y);  // on equal keys x stays the parent
        Link(y, x);
        table[d] = nullptr;
        ++d;
      }
      if (d >= table.size()) table.resize(d + 1, nullptr);
      table[d] = x;
      x = next;
      --numRoots;
    }

    minNode_ = nullptr;
    for (Node* y : table) {
      if (y == nullptr) continue;
      if (minNode_ != nullptr) {
        Unlink(y);
        PasteAfter(y, minNode_);
        if (y->Key < minNode_->Key) minNode_ = y;
      } else {
        minNode_ = y;
      }
    }
  }

  Node* minNode_ = nullptr;
  int32_t nodesCount_ = 0;
  TKey minKeyValue_;
};

}  // namespace DataStructures::FibonacciHeap
