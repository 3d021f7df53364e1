/*
 * Runs an array-backed priority queue through its public calls and compares concatenated item
 * names with expected strings. Enqueue returns the handle that Remove and UpdatePriority take;
 * names come out through Drain or are read in place by Walk. Drain empties the queue, so a Walk
 * over the same contents has to come first. The strings for equal priorities pin down how entries
 * move between slots, so a change to sifting can fail here even though the priorities still leave
 * in order. Failure tests catch by exception type, then check the text or the parameter name.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "collections/BinaryHeap.h"
#include "collections/FibonacciHeap.h"
#include "fixedmath/Exceptions.h"

namespace {

using Orvane::Utilities::PriorityQueues::BinaryHeap;
using Orvane::Utilities::PriorityQueues::FibonacciHeap;
using Orvane::Utilities::PriorityQueues::IPriorityQueue;
using Orvane::Utilities::PriorityQueues::PriorityQueueType;
using Heap = BinaryHeap<std::string, int>;

// The name is separate from the priority so that entries with equal priorities can still be told
// apart in the result.
struct Item {
  const char* name;
  int priority;
};

// Works on the interface and stops on Count, because Dequeue on an empty heap throws. The queue is
// empty afterwards.
std::string Drain(IPriorityQueue<std::string, int>& q) {
  std::string out;
  while (q.Count() > 0) out += q.Dequeue();
  return out;
}

// Reads through the iterators and removes nothing, so it can show the inner layout between two
// operations.
std::string Walk(const IPriorityQueue<std::string, int>& q) {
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

// Equal priorities do not leave first in, first out. With A, B, C, D in slots 1 to 4, A leaves and
// D takes slot 1; it sinks even past an equal child, and of two equal children the right one
// rises, giving C, B, D. Then C leaves, D sinks below B, and the result is ACBD. The eight equal
// entries give one string in both directions, so ties must not depend on the queue type.
const OrderCase kLeavingOrder[] = {
    {"minimum", PriorityQueueType::Minimum, {{"5", 5}, {"1", 1}, {"3", 3}}, "135"},
    {"maximum", PriorityQueueType::Maximum, {{"5", 5}, {"1", 1}, {"3", 3}}, "531"},
    {"four equal", PriorityQueueType::Minimum, {{"A", 0}, {"B", 0}, {"C", 0}, {"D", 0}}, "ACBD"},
    {"eight equal",
     PriorityQueueType::Minimum,
     {{"A", 0}, {"B", 0}, {"C", 0}, {"D", 0}, {"E", 0}, {"F", 0}, {"G", 0}, {"H", 0}},
     "ACGFHEBD"},
    {"eight equal in a maximum heap",
     PriorityQueueType::Maximum,
     {{"A", 4}, {"B", 4}, {"C", 4}, {"D", 4}, {"E", 4}, {"F", 4}, {"G", 4}, {"H", 4}},
     "ACGFHEBD"},
    {"maximum with ties", PriorityQueueType::Maximum, {{"A", 1}, {"B", 2}, {"C", 1}, {"D", 2}, {"E", 5}}, "EBDAC"},
};

TEST(BinaryHeapTest, LeavingOrder) {
  for (const OrderCase& c : kLeavingOrder) {
    SCOPED_TRACE(c.name);
    Heap heap(c.type);
    for (const Item& i : c.items) heap.Enqueue(i.name, i.priority);
    // Checked before Drain, which brings Count down to 0.
    EXPECT_EQ(heap.Count(), static_cast<int>(c.items.size()));
    EXPECT_EQ(Drain(heap), c.leaving);
  }
}

// No comparer is passed, so the default one has to order an enum class, which has no implicit
// conversion to int. The maximum heap then yields 2, 1, 0, which is h, n, l.
TEST(BinaryHeapTest, PriorityClassesCompareByTheirIntegerValues) {
  enum class Level { Low = 0, Normal = 1, High = 2 };
  BinaryHeap<std::string, Level> heap(PriorityQueueType::Maximum);
  heap.Enqueue("n", Level::Normal);
  heap.Enqueue("h", Level::High);
  heap.Enqueue("l", Level::Low);
  EXPECT_EQ(heap.PeekPriority(), Level::High);
  EXPECT_EQ(heap.Peek(), "h");
  EXPECT_EQ(heap.Count(), 3);  // peeking removes nothing
  std::string out;
  while (heap.Count() > 0) out += heap.Dequeue();
  EXPECT_EQ(out, "hnl");
}

// Slot 1 is the front and slot 0 holds no entry, so an array of 16 has room for 15 entries and the
// sixteenth forces the step to 32.
TEST(BinaryHeapTest, ArrayGrowsAtTheSixteenthEntryAndShrinksOnlyOnClear) {
  Heap heap(PriorityQueueType::Minimum);
  EXPECT_EQ(heap.ArrayLength(), 16);
  // A shuffled permutation of 0 to 15, so the dequeue loop can simply expect counting order.
  const int priorities[16] = {9, 3, 15, 0, 12, 6, 1, 14, 7, 2, 11, 5, 13, 4, 10, 8};
  for (int i = 0; i < 15; ++i) heap.Enqueue(std::to_string(priorities[i]), priorities[i]);
  EXPECT_EQ(heap.ArrayLength(), 16);
  heap.Enqueue(std::to_string(priorities[15]), priorities[15]);
  EXPECT_EQ(heap.ArrayLength(), 32);
  for (int expected = 0; expected < 16; ++expected) EXPECT_EQ(heap.Dequeue(), std::to_string(expected));
  EXPECT_EQ(heap.ArrayLength(), 32);  // leaving does not shrink the array
  // Gives Clear both an entry to drop and a grown array of 32 to reset.
  heap.Enqueue("x", 1);
  heap.Clear();
  EXPECT_EQ(heap.ArrayLength(), 16);
  EXPECT_EQ(heap.Count(), 0);
}

TEST(BinaryHeapTest, RemoveFromTheEndAndFromTheFront) {
  // Remove of the entry in the last slot only shortens the heap.
  {
    Heap heap(PriorityQueueType::Minimum);
    heap.Enqueue("A", 1);
    heap.Enqueue("B", 2);
    auto last = heap.Enqueue("C", 3);
    heap.Remove(last);
    EXPECT_EQ(Walk(heap), "AB");
    EXPECT_EQ(Drain(heap), "AB");
  }
  // Remove of the entry in slot 1 leaves the same heap as Dequeue.
  {
    // Both heaps get the same input with equal priorities, so A stays in slot 1 and its handle is
    // the front. A difference afterwards can come only from Remove behaving unlike Dequeue.
    Heap removed(PriorityQueueType::Minimum);
    Heap dequeued(PriorityQueueType::Minimum);
    std::shared_ptr<Orvane::Utilities::PriorityQueues::IPriorityQueueEntry<std::string>> front;
    for (const char* n : {"A", "B", "C", "D", "E", "F", "G", "H"}) {
      auto e = removed.Enqueue(n, 0);
      if (front == nullptr) front = e;
      dequeued.Enqueue(n, 0);
    }
    removed.Remove(front);
    EXPECT_EQ(dequeued.Dequeue(), "A");
    // Compares the slots themselves, and has to run before Drain empties both heaps.
    EXPECT_EQ(Walk(removed), Walk(dequeued));
    EXPECT_EQ(Drain(removed), Drain(dequeued));
  }
  // Remove from the middle keeps the rest in order.
  {
    Heap heap(PriorityQueueType::Minimum);
    std::vector<Heap::Entry> entries;
    for (int p : {5, 2, 8, 1, 9, 3}) entries.push_back(heap.Enqueue(std::to_string(p), p));
    // The slots hold 1, 2, 3, 5, 9, 8 at this point. Taking 5 out of slot 4 lets the last entry,
    // 8, fill the gap below 2, so 1, 2, 3, 8, 9 remain.
    heap.Remove(entries[0]);  // "5"
    EXPECT_EQ(Drain(heap), "12389");
  }
}

TEST(BinaryHeapTest, EnumerationIsSlotOrder) {
  Heap heap(PriorityQueueType::Minimum);
  // 3 starts in slot 1, 1 rises above it into that slot, and 2 stays in slot 3 because its parent
  // 1 is smaller. The slots then read 1, 3, 2.
  heap.Enqueue("3", 3);
  heap.Enqueue("1", 1);
  heap.Enqueue("2", 2);
  EXPECT_EQ(Walk(heap), "132");  // slot order, not the leaving order 1, 2, 3
  EXPECT_EQ(Drain(heap), "123");
  EXPECT_EQ(Walk(heap), "");
}

// Dequeue has a message of its own, while the two peeking calls share one.
TEST(BinaryHeapTest, EmptyHeapFailures) {
  Heap heap(PriorityQueueType::Minimum);
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* message;
  };
  const Case cases[] = {
      {"Dequeue", [&] { heap.Dequeue(); }, "Binary heap is empty!"},
      {"Peek", [&] { heap.Peek(); }, "Binary heap does not contain elements"},
      {"PeekPriority", [&] { heap.PeekPriority(); }, "Binary heap does not contain elements"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.call();
      // Reached only if the call returns normally; without it a missing exception would go
      // unnoticed.
      ADD_FAILURE() << "no failure";
    } catch (const Orvane::InvalidOperationException& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(BinaryHeapTest, ConstructorFailures) {
  try {
    // The cast makes a value outside the known queue types; its number must appear in the message.
    Heap heap(static_cast<PriorityQueueType>(2));
    ADD_FAILURE() << "no failure";
  } catch (const Orvane::ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Unknown priority queue type: 2");
  }
  // An absent comparer is tested first.
  try {
    // Both arguments are bad, so the exception type reveals which check runs first.
    Heap heap(static_cast<PriorityQueueType>(2), nullptr);
    ADD_FAILURE() << "no failure";
  } catch (const Orvane::ArgumentNullException& e) {
    EXPECT_EQ(e.ParamName(), "comparer");
  }
  // A custom comparer orders the heap.
  Heap byLength(PriorityQueueType::Minimum, [](const int& a, const int& b) { return (b % 10) - (a % 10); });
  // The comparer looks at last digits in reverse: for 11 and 19 it returns 9 - 1 = 8, which is
  // positive, so 19 goes ahead of 11 in a minimum heap. The digits 9, 5, 1 give b, c, a.
  byLength.Enqueue("a", 11);
  byLength.Enqueue("b", 19);
  byLength.Enqueue("c", 15);
  EXPECT_EQ(Drain(byLength), "bca");
}

TEST(BinaryHeapTest, NullItemsAndPrioritiesAreRefused) {
  using Ptr = std::shared_ptr<int>;
  // The comparer dereferences both pointers, so a null priority has to be refused before it is
  // compared.
  BinaryHeap<Ptr, Ptr> heap(PriorityQueueType::Minimum, [](const Ptr& a, const Ptr& b) { return *a - *b; });
  auto one = std::make_shared<int>(1);
  struct Case {
    const char* name;
    std::function<void()> call;
    const char* param;
  };
  // A live handle, so that the update with a null priority can fail only on the priority.
  auto entry = heap.Enqueue(one, one);
  const Case cases[] = {
      {"null item", [&] { heap.Enqueue(nullptr, one); }, "item"},
      {"null priority", [&] { heap.Enqueue(one, nullptr); }, "priority"},
      {"update with null entry", [&] { heap.UpdatePriority(nullptr, one); }, "entry"},
      {"update with null priority", [&] { heap.UpdatePriority(entry, nullptr); }, "priority"},
      {"remove null entry", [&] { heap.Remove(nullptr); }, "entry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.call();
      ADD_FAILURE() << "no failure";
    } catch (const Orvane::ArgumentNullException& e) {
      EXPECT_EQ(e.ParamName(), c.param);
    }
    // The single entry from the setup must survive each refused call, with nothing added.
    EXPECT_EQ(heap.Count(), 1);
  }
}

// Both kinds of heap give out handles that convert to Heap::Entry, so the compiler cannot keep a
// handle away from the wrong heap and the check has to happen at run time.
TEST(BinaryHeapTest, ForeignAndStaleHandlesAreRefused) {
  Heap heap(PriorityQueueType::Minimum);
  Heap other(PriorityQueueType::Minimum);
  FibonacciHeap<std::string, int> fibonacci(PriorityQueueType::Minimum);
  heap.Enqueue("A", 1);
  auto left = heap.Enqueue("B", 2);
  heap.Enqueue("C", 3);
  heap.Remove(left);
  auto foreign = other.Enqueue("X", 0);
  auto cleared = other.Enqueue("Y", 0);
  other.Clear();
  auto fromFibonacci = fibonacci.Enqueue("F", 0);

  struct Case {
    const char* name;
    Heap::Entry entry;
    bool castError;
  };
  const Case cases[] = {
      {"an entry that has left", left, false},
      {"an entry of another heap", foreign, false},
      {"an entry cleared from another heap", cleared, false},
      {"an entry of a Fibonacci heap", fromFibonacci, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Pass 0 tries Remove and pass 1 UpdatePriority. The new priority -1 is smaller than those of
    // A and C, so an update that got through could disturb the order that Walk checks.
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
      EXPECT_EQ(Walk(heap), "AC");  // nothing changed
    }
  }
  EXPECT_EQ(left->Item(), "B");  // the handle still reports its item
}

TEST(BinaryHeapTest, UpdatePriority) {
  Heap heap(PriorityQueueType::Minimum);
  std::vector<Heap::Entry> e;
  // Rising input needs no sifting, so the slots simply hold 10, 20, 30, 40, 50.
  for (int p : {10, 20, 30, 40, 50}) e.push_back(heap.Enqueue(std::to_string(p), p));
  heap.UpdatePriority(e[4], 5);  // toward the front: sifts up
  EXPECT_EQ(heap.Peek(), "50");
  EXPECT_EQ(heap.PeekPriority(), 5);
  heap.UpdatePriority(e[0], 35);  // later than before: sinks to its place
  // After the first update, item 10 sits in slot 2 above 40 and 20. At priority 35 it changes
  // places with 20, so the slots carry 5, 20, 30, 40, 35 and the items leave as 50, 20, 30, 10,
  // 40.
  EXPECT_EQ(Drain(heap), "5020301040");
}

}  // namespace
