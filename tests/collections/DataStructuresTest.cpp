/*
 * Checks a Fibonacci heap that links nodes made by the caller, a priority queue that takes
 * elements and priorities directly, and a two-way dictionary. The heap tests own the nodes through
 * unique_ptr and pass raw pointers to Insert, so the node vector has to live as long as the heap
 * uses them. A node's Key decides its order while Data keeps the original key as text, and the two
 * drain helpers read one or the other. The dictionary tests look at both directions after a
 * change, since keys and values must stay paired.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "collections/datastructures/BiDictionary.h"
#include "collections/datastructures/FibonacciHeap.h"
#include "collections/datastructures/PriorityQueue.h"
#include "fixedmath/Exceptions.h"

namespace {

using DataStructures::BiDictionary::BiDictionary;
using DataStructures::PriorityQueue::PriorityQueue;
using Heap = DataStructures::FibonacciHeap::FibonacciHeap<std::string, int>;
using Node = DataStructures::FibonacciHeap::FibonacciHeapNode<std::string, int>;

// The vector owns the nodes. Returning or moving it leaves each node at its address, so pointers
// given to Insert stay valid.
std::vector<std::unique_ptr<Node>> MakeNodes(const std::vector<int>& keys) {
  std::vector<std::unique_ptr<Node>> nodes;
  for (int k : keys) nodes.push_back(std::make_unique<Node>(std::to_string(k), k));
  return nodes;
}

// The nodes' data (their keys at insertion), in leaving order.
std::string DrainData(Heap& heap) {
  // RemoveMin returns null once the heap is empty, which ends the loop. The comma keeps numbers
  // such as 1 and 11 from running together.
  std::string out;
  while (Node* n = heap.RemoveMin()) out += n->Data + ",";
  return out;
}

// Reads Key at the moment of removal, so a lowered key shows up here, while DrainData still gives
// the original one.
std::string DrainKeys(Heap& heap) {
  std::string out;
  while (Node* n = heap.RemoveMin()) out += std::to_string(n->Key) + ",";
  return out;
}

TEST(TextbookFibonacciHeapTest, RemoveMinYieldsKeysInOrder) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    const char* order;
  };
  const Case cases[] = {
      {"three keys", {5, 1, 3}, "1,3,5,"},
      {"equal keys", {2, 2, 2, 2}, "2,2,2,2,"},
      {"many keys", {9, 4, 7, 1, 8, 2, 6, 3, 5, 0, 11, 10}, "0,1,2,3,4,5,6,7,8,9,10,11,"},
      {"empty", {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The argument is the heap's minimum key value, here below the keys of all cases.
    Heap heap(-1000);
    auto nodes = MakeNodes(c.keys);
    for (auto& n : nodes) heap.Insert(n.get());
    EXPECT_EQ(heap.Size(), static_cast<int>(c.keys.size()));
    EXPECT_EQ(DrainKeys(heap), c.order);
    EXPECT_TRUE(heap.IsEmpty());
    // One more RemoveMin on the drained heap must return null and must not push Size below 0.
    EXPECT_EQ(heap.RemoveMin(), nullptr);
    EXPECT_EQ(heap.Size(), 0);
  }
}

TEST(TextbookFibonacciHeapTest, InsertKeepsTheMinimumOnEqualKeys) {
  Heap heap(0);
  auto nodes = MakeNodes({4, 4, 2, 2});
  for (auto& n : nodes) heap.Insert(n.get());
  // The first 2 replaces 4 as the minimum; the second 2 is equal, not smaller, so it does not take
  // over.
  EXPECT_EQ(heap.Min(), nodes[2].get());
}

TEST(TextbookFibonacciHeapTest, DecreaseKey) {
  Heap heap(-100);
  auto nodes = MakeNodes({10, 20, 30, 40, 50});
  for (auto& n : nodes) heap.Insert(n.get());
  // The four nodes left, 20 to 50, form a single tree with 20 at its root. That makes 50 a child
  // when its key is lowered further down.
  EXPECT_EQ(heap.RemoveMin(), nodes[0].get());  // links the rest into trees

  try {
    heap.DecreaseKey(nodes[2].get(), 31);
    ADD_FAILURE() << "no failure";
  } catch (const Orvane::ArgumentException& e) {
    EXPECT_STREQ(e.what(), "decreaseKey() got larger key value");
  }
  EXPECT_EQ(nodes[2]->Key, 30);  // unchanged

  heap.DecreaseKey(nodes[4].get(), 5);  // a child passes its parent and the minimum
  EXPECT_EQ(heap.Min(), nodes[4].get());
  EXPECT_EQ(nodes[4]->Parent, nullptr);
  EXPECT_EQ(DrainKeys(heap), "5,20,30,40,");
}

// Draining by Data shows which node went. If 5 were lowered to 0 in the third case and the node
// that began as 0 left in its place, the keys would still read 0,7 but the data would read 5,7.
TEST(TextbookFibonacciHeapTest, DeleteRemovesExactlyTheGivenNode) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    int deleted;  // index
    const char* rest;
  };
  const Case cases[] = {
      {"a root", {3, 1, 2}, 0, "1,2,"},
      {"the minimum", {3, 1, 2}, 1, "2,3,"},
      // Another node already holds the minimum key value: Delete must still
      // take the given node, not that one.
      {"beside a node at the minimum key value", {0, 5, 7}, 1, "0,7,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Heap heap(0);
    auto nodes = MakeNodes(c.keys);
    for (auto& n : nodes) heap.Insert(n.get());
    heap.Delete(nodes[static_cast<std::size_t>(c.deleted)].get());
    EXPECT_EQ(heap.Size(), static_cast<int>(c.keys.size()) - 1);
    EXPECT_EQ(DrainData(heap), c.rest);
  }
  // A child whose parent holds the minimum key value.
  Heap heap(0);
  auto nodes = MakeNodes({-5, 0, 0, 0, 0});
  for (auto& n : nodes) heap.Insert(n.get());
  heap.RemoveMin();  // -5 leaves; the four zeros are merged into one tree
  Node* child = nullptr;
  // Which zero ends up as root is left to the merging, so a child is found through its Parent
  // pointer. Index 0 is skipped because -5 has already left the heap.
  for (std::size_t i = 1; i < nodes.size(); ++i) {
    if (nodes[i]->Parent != nullptr) child = nodes[i].get();
  }
  ASSERT_NE(child, nullptr);
  heap.Delete(child);
  EXPECT_EQ(heap.Size(), 3);
  // The remaining keys are all 0, so only a comparison of pointers can tell whether the deleted
  // node is still in the heap.
  for (int i = 0; i < 3; ++i) EXPECT_NE(heap.RemoveMin(), child);
  EXPECT_TRUE(heap.IsEmpty());
}

TEST(TextbookFibonacciHeapTest, Union) {
  struct Case {
    const char* name;
    std::vector<int> first;
    std::vector<int> second;
    int min;
    const char* order;
  };
  const Case cases[] = {
      {"empty and two nodes", {}, {4, 2}, 2, "2,4,"},
      {"two nodes and empty", {4, 2}, {}, 2, "2,4,"},
      {"minimum in the second", {6, 3}, {5, 1}, 1, "1,3,5,6,"},
      {"minimum in the first", {0, 9}, {5, 1}, 0, "0,1,5,9,"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Heap h1(-10);
    Heap h2(-20);
    auto n1 = MakeNodes(c.first);
    auto n2 = MakeNodes(c.second);
    for (auto& n : n1) h1.Insert(n.get());
    for (auto& n : n2) h2.Insert(n.get());
    // The joined heap continues with the same nodes, which n1 and n2 still own; h1 and h2 are not
    // used again. Of the two minimum key values, -10 and -20, the smaller one carries over.
    Heap u = Heap::Union(h1, h2);
    EXPECT_EQ(u.MinKeyValue(), -20);
    EXPECT_EQ(u.Size(), static_cast<int>(c.first.size() + c.second.size()));
    // An ASSERT, because the next check dereferences Min.
    ASSERT_NE(u.Min(), nullptr);
    EXPECT_EQ(u.Min()->Key, c.min);
    EXPECT_EQ(DrainKeys(u), c.order);
  }
}

TEST(FibonacciPriorityQueueTest, TopAndPop) {
  PriorityQueue<std::string, int> queue(0);
  queue.Insert("five", 5);
  queue.Insert("one", 1);
  queue.Insert("three", 3);
  EXPECT_EQ(queue.Top(), "one");
  EXPECT_EQ(queue.Pop(), "one");
  EXPECT_EQ(queue.Pop(), "three");
  EXPECT_EQ(queue.Pop(), "five");
  // An empty queue throws, where the heap's own RemoveMin returns null.
  EXPECT_THROW(queue.Top(), Orvane::InvalidOperationException);
  EXPECT_THROW(queue.Pop(), Orvane::InvalidOperationException);
  // Elements left in the queue are freed with it (checked by the sanitizer build).
  for (int i = 0; i < 20; ++i) queue.Insert(std::to_string(i), 20 - i);
  // The priorities run from 20 down to 1, so this takes item 19 and leaves 19 elements for the
  // destructor.
  queue.Pop();
}

// A refused Add must not leave half a pair behind. After 2 with x and 1 with y are turned down,
// both directions still count 1 and y cannot be found.
TEST(BiDictionaryTest, AddKeepsKeysAndValuesUnique) {
  BiDictionary<int, std::string> dict;
  dict.Add(1, "x");
  try {
    dict.Add(2, "x");
    ADD_FAILURE() << "no failure";
  } catch (const Orvane::ArgumentException&) {
  }
  EXPECT_THROW(dict.Add(1, "y"), Orvane::ArgumentException);
  EXPECT_EQ(dict.Count(), 1);
  EXPECT_EQ(dict.ValueMap().Count(), 1);
  EXPECT_TRUE(dict.ContainsKey(1));
  EXPECT_TRUE(dict.ContainsValue("x"));
  EXPECT_FALSE(dict.ContainsValue("y"));

  // Null keys or values are ignored without a message.
  BiDictionary<std::shared_ptr<int>, std::string> pointers;
  pointers.Add(nullptr, "a");
  pointers.Add(std::make_shared<int>(1), "");
  BiDictionary<std::string, std::shared_ptr<int>> reversed;
  reversed.Add("a", nullptr);
  // One null half is enough to drop the whole pair, so only the Add with a real pointer as its key
  // counts.
  EXPECT_EQ(pointers.Count(), 1);
  EXPECT_EQ(reversed.Count(), 0);
}

TEST(BiDictionaryTest, RemovalAndEnumeration) {
  BiDictionary<int, std::string> dict;
  dict.Add(1, "a");
  dict.Add(2, "b");
  dict.Add(3, "c");
  EXPECT_TRUE(dict.RemoveKey(2));
  // Removing a key that is gone throws and does not return false; RemoveValue follows the same
  // rule.
  EXPECT_THROW(dict.RemoveKey(2), Orvane::KeyNotFoundException);
  EXPECT_TRUE(dict.RemoveValue("c"));
  EXPECT_THROW(dict.RemoveValue("c"), Orvane::KeyNotFoundException);
  // Removing 2 and then 3 freed the second place and then the third. So 4 takes the third, 5 takes
  // the second, and the walk reads 1, 5, 4 from either side.
  dict.Add(4, "d");
  dict.Add(5, "e");
  std::string forward;
  for (const auto& [k, v] : dict) forward += std::to_string(k) + v;
  std::string reverse;
  for (const auto& [v, k] : dict.GetValueEnumerator()) reverse += v + std::to_string(k);
  EXPECT_EQ(forward, "1a5e4d");  // a later entry takes the most recently freed place
  EXPECT_EQ(reverse, "a1e5d4");
  dict.Clear();
  EXPECT_EQ(dict.Count(), 0);
  EXPECT_EQ(dict.ValueMap().Count(), 0);
}

}  // namespace
