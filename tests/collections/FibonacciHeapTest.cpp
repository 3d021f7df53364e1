/*
 * Runs a priority queue built from linked trees through its public calls and compares concatenated
 * item names with expected strings. Enqueue only adds roots, and merging them into trees waits
 * until the front leaves, so several tests call Dequeue first to reach child nodes. Walk exposes
 * the tree layout without changing it, while Drain empties the heap and shows the leaving order.
 * Handles returned by Enqueue drive Remove and UpdatePriority and must belong to an entry still in
 * that heap.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "collections/BinaryHeap.h"
#include "collections/FibonacciHeap.h"
#include "fixedmath/Exceptions.h"

namespace {

using Orvane::Utilities::PriorityQueues::BinaryHeap;
using Orvane::Utilities::PriorityQueues::FibonacciHeap;
using Orvane::Utilities::PriorityQueues::PriorityQueueType;
using Heap = FibonacciHeap<std::string, int>;

struct Item {
  const char* name;
  int priority;
};

// Stops on Count, because Dequeue on an empty heap throws.
std::string Drain(Heap& q) {
  std::string out;
  while (q.Count() > 0) out += q.Dequeue();
  return out;
}

std::string Walk(const Heap& q) {
  std::string out;
  for (const std::string& s : q) out += s;
  return out;
}

struct OrderCase {
  const char* name;
  PriorityQueueType type;
  std::vector<Item> items;
  const char* leaving;
};

// With equal priorities the first entry stays in front and each later one is placed directly
// behind it, so A, B, C, D stand as A, D, C, B and also leave that way. With eight entries the
// merging mixes the order further. BinaryHeapTest expects ACBD for the same four, so the two heaps
// cannot be swapped where the order of ties matters.
const OrderCase kLeavingOrder[] = {
    {"minimum", PriorityQueueType::Minimum, {{"5", 5}, {"1", 1}, {"3", 3}}, "135"},
    {"maximum", PriorityQueueType::Maximum, {{"5", 5}, {"1", 1}, {"3", 3}}, "531"},
    {"four equal", PriorityQueueType::Minimum, {{"A", 0}, {"B", 0}, {"C", 0}, {"D", 0}}, "ADCB"},
    {"eight equal",
     PriorityQueueType::Minimum,
     {{"A", 0}, {"B", 0}, {"C", 0}, {"D", 0}, {"E", 0}, {"F", 0}, {"G", 0}, {"H", 0}},
     "AHFDGCEB"},
    {"distinct, scrambled",
     PriorityQueueType::Minimum,
     {{"g", 7}, {"b", 2}, {"e", 5}, {"a", 1}, {"i", 9}, {"c", 3}, {"h", 8}, {"d", 4}, {"f", 6}},
     "abcdefghi"},
};

TEST(FibonacciHeapTest, LeavingOrder) {
  for (const OrderCase& c : kLeavingOrder) {
    SCOPED_TRACE(c.name);
    Heap heap(c.type);
    for (const Item& i : c.items) heap.Enqueue(i.name, i.priority);
    EXPECT_EQ(heap.Count(), static_cast<int>(c.items.size()));
    EXPECT_EQ(Drain(heap), c.leaving);
  }
}

TEST(FibonacciHeapTest, EnumerationWalksRootsFromTheFrontInPostOrder) {
  Heap heap(PriorityQueueType::Minimum);
  for (const Item& i : {Item{"A", 5}, Item{"B", 1}, Item{"C", 3}, Item{"D", 4}, Item{"E", 2}}) {
    heap.Enqueue(i.name, i.priority);
  }
  // B is smaller than A and becomes the front. C, D and E are each put directly behind B, so the
  // roots read B, E, D, C, A, and none has children yet.
  EXPECT_EQ(Walk(heap), "BEDCA");
  EXPECT_EQ(heap.Dequeue(), "B");
  // Once B is gone, the four roots merge into one tree: D goes under E, A under C, and then C
  // under E. Children are listed before their parent, which gives D, A, C, E.
  EXPECT_EQ(Walk(heap), "DACE");
  EXPECT_EQ(heap.Peek(), "E");
  EXPECT_EQ(heap.PeekPriority(), 2);
  heap.Clear();
  EXPECT_EQ(Walk(heap), "");
  EXPECT_EQ(heap.Count(), 0);
}

TEST(FibonacciHeapTest, RemoveKeepsTheFrontAndTheOrder) {
  // The priorities all differ, so a name identifies its entry and the expected order is simply the
  // sorted rest.
  const int priorities[] = {7, 2, 5, 1, 9, 3, 8, 4, 6};
  struct Case {
    const char* name;
    int removed;  // index into priorities
    bool dequeueFirst;
  };
  // The indices 0, 3, 4 and 6 stand for the priorities 7, 1, 9 and 8. Index 3 must not be combined
  // with dequeueFirst, because that entry has then already left.
  const Case cases[] = {
      {"a root behind the front", 0, false},
      {"the front itself", 3, false},
      {"a child after a merge", 4, true},
      {"a deep node after a merge", 6, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Heap heap(PriorityQueueType::Minimum);
    std::vector<Heap::Entry> entries;
    for (int p : priorities) entries.push_back(heap.Enqueue(std::to_string(p), p));
    std::vector<int> remaining(std::begin(priorities), std::end(priorities));
    std::sort(remaining.begin(), remaining.end());
    if (c.dequeueFirst) {
      EXPECT_EQ(heap.Dequeue(), "1");  // builds trees
      // Keeps the expected list in step with the heap; after sorting, 1 is the first element.
      remaining.erase(remaining.begin());
    }
    const std::string front = heap.Peek();
    heap.Remove(entries[static_cast<std::size_t>(c.removed)]);
    remaining.erase(std::find(remaining.begin(), remaining.end(), priorities[c.removed]));
    // Removing any other entry must leave the front alone. If the front itself was removed, a new
    // one takes over and this check does not apply.
    if (std::to_string(priorities[c.removed]) != front) {
      EXPECT_EQ(heap.Peek(), front);
    }
    // In the last case 1 has been dequeued and 8 removed, so the expected text is 2345679.
    std::string expected;
    for (int p : remaining) expected += std::to_string(p);
    EXPECT_EQ(Drain(heap), expected);
  }
}

TEST(FibonacciHeapTest, RemoveOfTheFrontEqualsDequeue) {
  Heap removed(PriorityQueueType::Minimum);
  Heap dequeued(PriorityQueueType::Minimum);
  Heap::Entry front;
  for (const char* n : {"A", "B", "C", "D", "E", "F"}) {
    auto e = removed.Enqueue(n, 0);
    // With equal priorities the first entry stays in front, so only A's handle is kept.
    if (front == nullptr) front = e;
    dequeued.Enqueue(n, 0);
  }
  removed.Remove(front);
  dequeued.Dequeue();
  // Compares the tree layout, not just the leaving order, and so has to come before Drain.
  EXPECT_EQ(Walk(removed), Walk(dequeued));
  EXPECT_EQ(Drain(removed), Drain(dequeued));
}

TEST(FibonacciHeapTest, EmptyHeapFailures) {
  Heap heap(PriorityQueueType::Minimum);
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* message;
  };
  const Case cases[] = {
      {"Dequeue", [&] { heap.Dequeue(); }, "Heap is empty!"},
      {"Peek", [&] { heap.Peek(); }, "Heap contains no elements"},
      {"PeekPriority", [&] { heap.PeekPriority(); }, "Heap contains no elements"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.call();
      ADD_FAILURE() << "no failure";
    } catch (const Orvane::InvalidOperationException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(FibonacciHeapTest, ConstructorAndHandleFailures) {
  try {
    Heap heap(static_cast<PriorityQueueType>(2));
    ADD_FAILURE() << "no failure";
  } catch (const Orvane::ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Unknown priority queue type: 2");
  }

  Heap heap(PriorityQueueType::Minimum);
  Heap other(PriorityQueueType::Minimum);
  BinaryHeap<std::string, int> binary(PriorityQueueType::Minimum);
  heap.Enqueue("A", 1);
  auto left = heap.Enqueue("B", 2);
  heap.Enqueue("C", 3);
  EXPECT_EQ(heap.Dequeue(), "A");
  // A has left through Dequeue and B leaves through Remove, so C alone remains for the Walk after
  // each refused call.
  heap.Remove(left);
  auto foreign = other.Enqueue("X", 0);
  auto fromBinary = binary.Enqueue("Y", 0);
  struct Case {
    const char* name;
    Heap::Entry entry;
    bool castError;
  };
  const Case cases[] = {
      {"an entry that has left", left, false},
      {"an entry of another heap", foreign, false},
      {"an entry of a binary heap", fromBinary, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Pass 0 tries Remove and pass 1 UpdatePriority. A handle from the other kind of heap must
    // fail as a cast error; one of the right kind that is not in this heap must fail as an
    // argument error.
    for (int op = 0; op < 2; ++op) {
      try {
        if (op == 0) heap.Remove(c.entry);
        else heap.UpdatePriority(c.entry, -1);
        ADD_FAILURE() << "no failure";
      } catch (const Orvane::InvalidCastException& e) {
        EXPECT_TRUE(c.castError);
        EXPECT_STREQ(e.what(), "Invalid heap entry format!");
      } catch (const Orvane::ArgumentException& e) {
        EXPECT_FALSE(c.castError);
        EXPECT_STREQ(e.what(), "Heap does not contain this node!");
      }
      EXPECT_EQ(Walk(heap), "C");
    }
  }
  EXPECT_THROW(heap.Remove(nullptr), Orvane::ArgumentNullException);
}

TEST(FibonacciHeapTest, UpdatePriority) {
  Heap heap(PriorityQueueType::Minimum);
  std::vector<Heap::Entry> e;
  for (int p : {10, 20, 30, 40, 50, 60, 70}) e.push_back(heap.Enqueue(std::to_string(p), p));
  EXPECT_EQ(heap.Dequeue(), "10");  // merges the rest into trees
  heap.UpdatePriority(e[6], 5);     // a child moves to the front
  EXPECT_EQ(heap.Peek(), "70");
  heap.UpdatePriority(e[1], 65);  // later than before: re-queued under the same handle
  // Items keep their names when priorities change: 70 now has priority 5 and 20 has 65. The
  // priorities leave as 5, 30, 40, 50, 60, 65, so item 70 comes first and item 20 last.
  EXPECT_EQ(Drain(heap), "703040506020");
}

}  // namespace
