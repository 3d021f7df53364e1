#pragma once
// BinaryHeap<TItem, TPriority>: the priority queue of the game, a binary heap
// kept in an array and ordered as a minimum or a maximum queue.
//
// Slot 0 of the array is unused; the entries occupy slots 1 to Count, the
// parent of slot i is slot i / 2 and its children are 2i and 2i + 1. Entries
// of equal priority keep no arrival order: they leave in the order that the
// sift rules below produce (four equal entries A, B, C, D leave as A, C, B,
// D), and callers such as the command queue depend on that exact order.
//
// Every item gets an entry handle. A handle names its heap by the heap's
// random identifier while the item is queued and the empty identifier after
// it has left; a heap refuses handles of other heaps and of items that have
// left. Every failure is raised before the heap changes.
//
// Not safe for concurrent use (the command queue uses it on the main thread).

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "collections/Guid.h"
#include "collections/IPriorityQueue.h"
#include "collections/NullCheck.h"
#include "collections/PriorityComparer.h"
#include "fixedmath/Exceptions.h"

namespace Orvane::Utilities::PriorityQueues {

template <class TItem, class TPriority>
class BinaryHeap : public IPriorityQueue<TItem, TPriority> {
 public:
  using Entry = typename IPriorityQueue<TItem, TPriority>::Entry;

  static constexpr int32_t InitialSize = 16;
  static constexpr int32_t Degree = 2;

  // An absent comparer raises ArgumentNullException ("comparer"); a type
  // other than Minimum or Maximum raises ArgumentException
  // ("Unknown priority queue type: {0}").
  BinaryHeap(PriorityQueueType type, PriorityComparer<TPriority> comparer)
      : Compare(Detail::MakeLeavingOrder<TPriority>(type, std::move(comparer))),
        identifier(Guid::NewGuid()),
        heap(static_cast<std::size_t>(InitialSize)) {}

  // The natural order of TPriority.
  explicit BinaryHeap(PriorityQueueType type) : BinaryHeap(type, DefaultPriorityComparer<TPriority>()) {}

  int32_t Count() const override { return count; }

  // The front item and its priority, without removing it. An empty heap
  // raises InvalidOperationException ("Binary heap does not contain elements").
  TItem Peek() const override {
    if (count == 0) throw InvalidOperationException("Binary heap does not contain elements");
    return heap[1]->item;
  }
  TPriority PeekPriority() const override {
    if (count == 0) throw InvalidOperationException("Binary heap does not contain elements");
    return heap[1]->priority;
  }

  Entry Enqueue(const TItem& item, const TPriority& priority) override {
    if (VornTool::Collections::IsNullItem(item)) throw ArgumentNullException("item");
    if (VornTool::Collections::IsNullItem(priority)) throw ArgumentNullException("priority");
    if (static_cast<std::size_t>(count) + 1 == heap.size()) heap.resize(heap.size() * 2);
    ++count;
    auto node = std::make_shared<Node>(item, priority, count, identifier);
    heap[static_cast<std::size_t>(count)] = node;
    HeapifyUp(node.get());
    return node;
  }

  // The item that leaves first. An empty heap raises
  // InvalidOperationException ("Binary heap is empty!").
  TItem Dequeue() override {
    if (count == 0) throw InvalidOperationException("Binary heap is empty!");
    std::shared_ptr<Node> front = heap[1];
    RemoveNode(front.get());
    return front->item;
  }

  // Stores the new priority and moves the entry to its place. The command
  // queue never calls this; callers are expected to give a priority that
  // comes no later than the entry's current one, which only moves the entry
  // toward the front (a sift up). A later priority is not refused: the entry
  // then sinks to its place, so the heap stays in order either way.
  void UpdatePriority(const Entry& entry, const TPriority& priority) override {
    if (entry == nullptr) throw ArgumentNullException("entry");
    if (VornTool::Collections::IsNullItem(priority)) throw ArgumentNullException("priority");
    Node* node = CheckNode(entry);
    const bool later = Compare(priority, node->priority) > 0;
    node->priority = priority;
    if (later) {
      HeapifyUp(HeapifyDownFrom(node));
    } else {
      HeapifyUp(node);
    }
  }

  void Remove(const Entry& entry) override {
    if (entry == nullptr) throw ArgumentNullException("entry");
    RemoveNode(CheckNode(entry));
  }

  void Clear() override {
    for (int32_t i = 1; i <= count; ++i) heap[static_cast<std::size_t>(i)]->heapIdentifier = Guid::Empty();
    std::vector<std::shared_ptr<Node>> fresh(static_cast<std::size_t>(InitialSize));
    heap.swap(fresh);
    count = 0;
  }

  // The items of slots 1 to Count in slot order (array order, not leaving
  // order). Count and the array are read afresh at every step.
  std::unique_ptr<IEnumerator<TItem>> GetEnumerator() const override { return std::make_unique<Enumerator>(this); }

  // The length of the array, slot 0 included: 16 at first, doubling as
  // entries are added, back to 16 only on Clear.
  int32_t ArrayLength() const { return static_cast<int32_t>(heap.size()); }

 private:
  struct Node : IPriorityQueueEntry<TItem> {
    Node(const TItem& i, const TPriority& p, int32_t idx, Guid id) : item(i), priority(p), index(idx), heapIdentifier(id) {}
    const TItem& Item() const override { return item; }
    TItem item;
    TPriority priority;
    int32_t index;
    Guid heapIdentifier;
  };

  class Enumerator : public IEnumerator<TItem> {
   public:
    explicit Enumerator(const BinaryHeap* h) : heap_(h) {}
    bool MoveNext() override {
      if (slot_ <= heap_->count) ++slot_;
      if (slot_ > heap_->count) return false;
      current_ = heap_->heap[static_cast<std::size_t>(slot_)].get();
      return true;
    }
    const TItem& Current() const override { return current_->item; }

   private:
    const BinaryHeap* heap_;
    int32_t slot_ = 0;
    const Node* current_ = nullptr;
  };

  Node* CheckNode(const Entry& entry) const {
    Node* node = dynamic_cast<Node*>(entry.get());
    if (node == nullptr) throw InvalidCastException("Invalid heap entry format!");
    if (!(node->heapIdentifier == identifier)) throw ArgumentException("Heap does not contain this node!");
    return node;
  }

  std::shared_ptr<Node>& Slot(int32_t s) { return heap[static_cast<std::size_t>(s)]; }

  void Move(std::shared_ptr<Node> node, int32_t s) {
    node->index = s;
    Slot(s) = std::move(node);
  }

  // A node never passes a parent of equal priority.
  void HeapifyUp(Node* n) {
    std::shared_ptr<Node> self = Slot(n->index);
    int32_t s = n->index;
    while (s > 1) {
      std::shared_ptr<Node> p = Slot(s / 2);
      if (Compare(p->priority, n->priority) <= 0) break;
      const int32_t ps = p->index;
      Move(std::move(p), s);
      s = ps;
    }
    Move(std::move(self), s);
  }

  // The right child wins ties; a lone left child is the only choice.
  Node* BestChild(int32_t s) {
    const int32_t left = 2 * s;
    if (left > count) return nullptr;
    if (left == count) return Slot(left).get();
    Node* l = Slot(left).get();
    Node* r = Slot(left + 1).get();
    return Compare(r->priority, l->priority) <= 0 ? r : l;
  }

  // Lifts the path of best children one level without comparing the node
  // itself, drops the node on the leaf at the path's end and returns it; the
  // sift up that follows puts it back in order.
  Node* HeapifyDownFrom(Node* n) {
    std::shared_ptr<Node> self = Slot(n->index);
    int32_t s = n->index;
    for (Node* c = BestChild(s); c != nullptr; c = BestChild(s)) {
      s = c->index;
      std::shared_ptr<Node> child = Slot(s);
      Move(std::move(child), s / 2);
    }
    Move(std::move(self), s);
    return n;
  }

  void RemoveNode(Node* node) {
    if (node->index == count) {
      node->heapIdentifier = Guid::Empty();
      Slot(count).reset();
      --count;
      return;
    }
    std::shared_ptr<Node> keep = Slot(node->index);  // the removed node lives on in the caller's handle
    std::shared_ptr<Node> last = std::move(Slot(count));
    Node* moved = last.get();
    Move(std::move(last), node->index);
    --count;
    HeapifyUp(HeapifyDownFrom(moved));
    node->heapIdentifier = Guid::Empty();
  }

  PriorityComparer<TPriority> Compare;
  Guid identifier;
  std::vector<std::shared_ptr<Node>> heap;
  int32_t count = 0;
};

}  // namespace Orvane::Utilities::PriorityQueues
