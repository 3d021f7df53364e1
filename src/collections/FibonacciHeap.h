#pragma once
// FibonacciHeap<TItem, TPriority>: the second implementation of the priority
// queue contract: constant-time insertion and constant amortised time for
// moving an entry toward the front; trees are merged only when the front
// item leaves. Same constructors, handle checks and messages as BinaryHeap,
// except for the empty-heap messages ("Heap is empty!", "Heap contains no
// elements").
//
// The roots lie on a circular doubly linked ring that holds the front node
// (`head`); each node's children lie on a ring of their own. Equal
// priorities leave in the order the linking rules below give (four equal
// entries A, B, C, D leave as A, D, C, B).
//
// Not safe for concurrent use.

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
class FibonacciHeap : public IPriorityQueue<TItem, TPriority> {
 public:
  using Entry = typename IPriorityQueue<TItem, TPriority>::Entry;

  FibonacciHeap(PriorityQueueType type, PriorityComparer<TPriority> comparer)
      : Compare(Detail::MakeLeavingOrder<TPriority>(type, std::move(comparer))), identifier(Guid::NewGuid()) {}
  explicit FibonacciHeap(PriorityQueueType type) : FibonacciHeap(type, DefaultPriorityComparer<TPriority>()) {}

  FibonacciHeap(const FibonacciHeap&) = delete;
  FibonacciHeap& operator=(const FibonacciHeap&) = delete;

  ~FibonacciHeap() override {
    // Handles that callers still hold must not point into freed nodes.
    for (auto& n : owned) Detach(n.get());
  }

  int32_t Count() const override { return count; }

  TItem Peek() const override {
    if (head == nullptr) throw InvalidOperationException("Heap contains no elements");
    return head->item;
  }
  TPriority PeekPriority() const override {
    if (head == nullptr) throw InvalidOperationException("Heap contains no elements");
    return head->priority;
  }

  Entry Enqueue(const TItem& item, const TPriority& priority) override {
    if (VornTool::Collections::IsNullItem(item)) throw ArgumentNullException("item");
    if (VornTool::Collections::IsNullItem(priority)) throw ArgumentNullException("priority");
    auto node = std::make_shared<Node>(item, priority, identifier);
    node->ownedIndex = owned.size();
    owned.push_back(node);
    Insert(node.get());
    ++count;
    return node;
  }

  TItem Dequeue() override {
    if (head == nullptr) throw InvalidOperationException("Heap is empty!");
    std::shared_ptr<Node> leaving = owned[head->ownedIndex];
    TakeFront();
    --count;
    Release(leaving.get());
    return leaving->item;
  }

  // Moves the entry toward the front: a node whose new priority comes before
  // its parent's is cut to the root ring; a node that comes before the front
  // becomes the front. Nothing in the game calls this. A priority that comes
  // later than the current one is not refused: the entry is then taken out
  // and queued again under the same handle, which keeps the heap in order.
  void UpdatePriority(const Entry& entry, const TPriority& priority) override {
    if (entry == nullptr) throw ArgumentNullException("entry");
    if (VornTool::Collections::IsNullItem(priority)) throw ArgumentNullException("priority");
    Node* node = CheckNode(entry);
    if (Compare(priority, node->priority) > 0) {
      CutNode(node);
      head = node;
      TakeFront();
      node->priority = priority;
      node->parent = nullptr;
      node->firstChild = nullptr;
      node->degree = 0;
      node->isMarked = false;
      Insert(node);
      return;
    }
    if (node->parent != nullptr && Compare(node->parent->priority, priority) > 0) CutNode(node);
    node->priority = priority;
    if (Compare(head->priority, priority) > 0) head = node;
  }

  // Cuts the node, makes it the front and dequeues it.
  void Remove(const Entry& entry) override {
    if (entry == nullptr) throw ArgumentNullException("entry");
    Node* node = CheckNode(entry);
    std::shared_ptr<Node> keep = owned[node->ownedIndex];
    CutNode(node);
    head = node;
    TakeFront();
    --count;
    Release(node);
  }

  void Clear() override {
    for (auto& n : owned) Detach(n.get());
    owned.clear();
    count = 0;
    head = nullptr;
  }

  // For each root, from the front along the root ring, the root's tree in
  // post-order (each child's tree from the root's first child along its
  // ring, then the root itself).
  std::unique_ptr<IEnumerator<TItem>> GetEnumerator() const override { return std::make_unique<Enumerator>(head); }

 private:
  struct Node : IPriorityQueueEntry<TItem> {
    Node(const TItem& i, const TPriority& p, Guid id) : item(i), priority(p), heapIdentifier(id) {}
    const TItem& Item() const override { return item; }
    Node* parent = nullptr;
    Node* left = nullptr;
    Node* right = nullptr;
    Node* firstChild = nullptr;
    int32_t degree = 0;
    bool isMarked = false;
    TItem item;
    TPriority priority;
    Guid heapIdentifier;
    std::size_t ownedIndex = 0;
  };

  class Enumerator : public IEnumerator<TItem> {
   public:
    explicit Enumerator(const Node* head) : head_(head) {}
    bool MoveNext() override {
      if (!started_) {
        started_ = true;
        if (head_ == nullptr) return false;
        stack_.push_back({head_, head_, false});
      }
      while (!stack_.empty()) {
        Frame& top = stack_.back();
        if (!top.descended) {
          top.descended = true;
          if (const Node* c = top.current->firstChild; c != nullptr) {
            stack_.push_back({c, c, false});
            continue;
          }
        }
        current_ = top.current;
        const Node* next = top.current->right;
        if (next == top.first) {
          stack_.pop_back();
        } else {
          top.current = next;
          top.descended = false;
        }
        return true;
      }
      return false;
    }
    const TItem& Current() const override { return current_->item; }

   private:
    struct Frame {
      const Node* first;
      const Node* current;
      bool descended;
    };
    const Node* head_;
    const Node* current_ = nullptr;
    std::vector<Frame> stack_;
    bool started_ = false;
  };

  Node* CheckNode(const Entry& entry) const {
    Node* node = dynamic_cast<Node*>(entry.get());
    if (node == nullptr) throw InvalidCastException("Invalid heap entry format!");
    if (!(node->heapIdentifier == identifier)) throw ArgumentException("Heap does not contain this node!");
    return node;
  }

  // Places a fresh or re-queued node on the root ring; an equal priority
  // leaves the front in place.
  void Insert(Node* node) {
    if (head == nullptr) {
      head = node;
      node->left = node;
      node->right = node;
    } else {
      Paste(node, head);
      if (Compare(head->priority, node->priority) > 0) head = node;
    }
  }

  // n goes right after p on p's ring.
  static void Paste(Node* n, Node* p) {
    n->left = p;
    n->right = p->right;
    p->right->left = n;
    p->right = n;
  }

  static void Unlink(Node* n) {
    n->left->right = n->right;
    n->right->left = n->left;
  }

  void CutNode(Node* n) {
    Node* parent = n->parent;
    if (parent == nullptr) return;
    if (parent->degree == 1) {
      parent->firstChild = nullptr;
    } else {
      if (parent->firstChild == n) parent->firstChild = n->right;
      Unlink(n);
    }
    Paste(n, head);
    --parent->degree;
    if (parent->isMarked) {
      CutNode(parent);
    } else {
      parent->isMarked = true;
    }
    n->parent = nullptr;
  }

  // Root r takes root c as a child.
  static void Link(Node* r, Node* c) {
    Unlink(c);
    c->parent = r;
    c->isMarked = false;
    if (r->firstChild != nullptr) {
      Paste(c, r->firstChild);
    } else {
      r->firstChild = c;
      c->left = c;
      c->right = c;
    }
    ++r->degree;
  }

  // Merges the roots of equal degree while the leaving front is still on the
  // root ring; on equal priorities the root found earlier stays the root.
  void Concatenate() {
    if (head->right == head) return;
    std::vector<Node*>& table = degreeTable;
    table.clear();
    Node* x = head->right;
    while (x != head) {
      Node* next = x->right;
      for (;;) {
        const std::size_t d = static_cast<std::size_t>(x->degree);
        if (d >= table.size()) table.resize(d + 1, nullptr);
        Node* y = table[d];
        if (y == nullptr) break;
        table[d] = nullptr;
        if (Compare(y->priority, x->priority) <= 0) {
          Link(y, x);
          x = y;
        } else {
          Link(x, y);
        }
      }
      const std::size_t d = static_cast<std::size_t>(x->degree);
      if (d >= table.size()) table.resize(d + 1, nullptr);
      table[d] = x;
      x = next;
    }
  }

  // After the front has been unlinked: the first best root in ring order
  // from the old front's right neighbour.
  void SearchNewMinimum(Node* start) {
    Node* candidate = start;
    Node* r = start->right;
    while (r != start) {
      if (Compare(candidate->priority, r->priority) > 0) candidate = r;
      r = r->right;
    }
    head = candidate;
  }

  // Takes `head` off the heap (Count is adjusted by the caller).
  void TakeFront() {
    Node* front = head;
    if (count == 1) {
      head = nullptr;
      return;
    }
    while (front->firstChild != nullptr) CutNode(front->firstChild);
    Concatenate();
    Unlink(front);
    SearchNewMinimum(front->right);
  }

  // The node leaves: empty identifier, and the heap gives up its share.
  void Release(Node* node) {
    Detach(node);
    const std::size_t i = node->ownedIndex;
    if (i + 1 != owned.size()) {
      owned[i] = std::move(owned.back());
      owned[i]->ownedIndex = i;
    }
    owned.pop_back();
  }

  static void Detach(Node* node) {
    node->heapIdentifier = Guid::Empty();
    node->parent = nullptr;
    node->left = nullptr;
    node->right = nullptr;
    node->firstChild = nullptr;
  }

  PriorityComparer<TPriority> Compare;
  Guid identifier;
  Node* head = nullptr;
  int32_t count = 0;
  std::vector<std::shared_ptr<Node>> owned;  // every queued node; a node's slot is its ownedIndex
  std::vector<Node*> degreeTable;            // scratch table of Concatenate
};

}  // namespace Orvane::Utilities::PriorityQueues
