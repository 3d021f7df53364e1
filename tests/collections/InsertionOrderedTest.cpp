/*
 * Tests a set and a map whose enumeration order depends on the history of adds and removes and
 * never on the hash values. Entries live in numbered places: a removal frees one, and the next add
 * takes the place freed last before any new one is opened. Short scripts run the same history
 * through both containers with different hash functions and compare the resulting order. The
 * remaining tests cover pointer keys, large sizes, failures and reserved capacity.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "collections/InsertionOrderedMap.h"
#include "collections/InsertionOrderedSet.h"
#include "fixedmath/Exceptions.h"

using VornTool::Collections::InsertionOrderedMap;
using VornTool::Collections::InsertionOrderedSet;

namespace {

// A hash that sends every key to one bucket, and one that reverses the
// natural spread: the enumeration order must not change with either.
struct OneBucketHash {
  // With a single hash value for all keys, lookups have to tell entries apart by comparing the
  // keys.
  std::size_t operator()(const std::string&) const { return 7; }
};
struct ReversedHash {
  // Flipping all bits keeps equal keys equal while changing every hash value.
  std::size_t operator()(const std::string& s) const { return ~std::hash<std::string>{}(s); }
};

// Script: "+X" adds X, "-X" removes X, "!" clears.
template <class Set>
std::string RunSet(const std::vector<std::string>& script) {
  // Runs the script on a fresh set and returns the items joined in enumeration order. The key is
  // the text after the first character of each step.
  Set set;
  for (const std::string& op : script) {
    if (op == "!") {
      set.Clear();
    } else if (op[0] == '+') {
      set.Add(op.substr(1));
    } else {
      set.Remove(op.substr(1));
    }
  }
  std::string order;
  for (const std::string& s : set) order += s;
  return order;
}

// Plays the same scripts on a map, so that both containers are held to one table of expected
// orders.
template <class Map>
std::string RunMap(const std::vector<std::string>& script) {
  Map map;
  int n = 0;
  for (const std::string& op : script) {
    if (op == "!") {
      map.Clear();
    } else if (op[0] == '+') {
      // TryAdd is needed because a script may add a key that is still present, where Add would
      // throw. The numbers stored are only filler, since just the keys are compared.
      map.TryAdd(op.substr(1), n++);
    } else {
      map.Remove(op.substr(1));
    }
  }
  std::string order;
  for (const auto& [k, v] : map) order += k;
  return order;
}

struct OrderCase {
  const char* name;
  std::vector<std::string> script;
  const char* order;
};

// Take the third case: A, B, C occupy places 0, 1, 2. Removing A and then C frees 0 and then 2, so
// X goes into 2 and Y into 0, which reads YBX. In the growth case E fills B's place 1 and F
// onwards are appended, giving AECDFGHIJ.
const OrderCase kOrderCases[] = {
    {"insertion order", {"+A", "+B", "+C"}, "ABC"},
    {"an add after a removal takes the removed place", {"+A", "+B", "+C", "-B", "+D"}, "ADC"},
    {"freed places are reused most recent first", {"+A", "+B", "+C", "-A", "-C", "+X", "+Y"}, "YBX"},
    {"a key removed and added again returns to its place", {"+A", "+B", "-A", "+A"}, "AB"},
    {"a repeated add keeps the first place", {"+A", "+B", "+A"}, "AB"},
    {"removing the last then adding appends", {"+A", "+B", "+C", "-C", "+D"}, "ABD"},
    {"removing a missing key changes nothing", {"+A", "-Q", "+B"}, "AB"},
    {"clear starts again from the first place", {"+A", "+B", "-A", "!", "+C", "+D"}, "CD"},
    {"growth keeps the order and the free places",
     {"+A", "+B", "+C", "+D", "-B", "+E", "+F", "+G", "+H", "+I", "+J"},
     "AECDFGHIJ"},
};

TEST(InsertionOrderedTest, EnumerationFollowsInsertionAndReuseOrder) {
  for (const OrderCase& c : kOrderCases) {
    SCOPED_TRACE(c.name);
    using PlainSet = InsertionOrderedSet<std::string>;
    using PlainMap = InsertionOrderedMap<std::string, int>;
    using OneBucketSet = InsertionOrderedSet<std::string, OneBucketHash>;
    using ReversedMap = InsertionOrderedMap<std::string, int, ReversedHash>;
    EXPECT_EQ(RunSet<PlainSet>(c.script), c.order);
    EXPECT_EQ(RunMap<PlainMap>(c.script), c.order);
    // The order is the same whatever the hash values are.
    EXPECT_EQ(RunSet<OneBucketSet>(c.script), c.order);
    EXPECT_EQ(RunMap<ReversedMap>(c.script), c.order);
  }
}

TEST(InsertionOrderedTest, PointerKeysEnumerateInInsertionOrderNotAddressOrder) {
  std::array<int, 6> objects{};
  // Added from the highest address down.
  InsertionOrderedSet<int*> set;
  InsertionOrderedMap<int*, int> map;
  // Addresses fall as the keys are added, so a container that sorted or hashed by address would be
  // unlikely to produce this order.
  for (int i = 5; i >= 0; --i) {
    set.Add(&objects[static_cast<std::size_t>(i)]);
    map.Add(&objects[static_cast<std::size_t>(i)], i);
  }
  // Nothing new is added afterwards, so the freed place stays empty and enumeration has to step
  // over it.
  set.Remove(&objects[3]);
  map.Remove(&objects[3]);
  set.Add(&objects[0]);  // present: ignored
  std::vector<int*> expected{&objects[5], &objects[4], &objects[2], &objects[1], &objects[0]};
  std::vector<int*> seen(set.begin(), set.end());
  EXPECT_EQ(seen, expected);
  std::vector<int> values;
  for (const auto& [k, v] : map) values.push_back(v);
  EXPECT_EQ(values, (std::vector<int>{5, 4, 2, 1, 0}));
}

TEST(InsertionOrderedTest, ManyEntriesSurviveGrowthAndReuse) {
  InsertionOrderedMap<int, int> map;
  for (int i = 0; i < 1000; ++i) map.Add(i, i * 2);
  // The multiples of 3 from 0 to 999 are 334 keys, which leaves 666.
  for (int i = 0; i < 1000; i += 3) EXPECT_TRUE(map.Remove(i));
  EXPECT_EQ(map.Count(), 666);
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(map.ContainsKey(i), i % 3 != 0) << i;
  // The new keys take the freed places from the last freed (999) down.
  for (int i = 0; i < 334; ++i) map.Add(5000 + i, i);
  std::vector<int> keys;
  for (const auto& [k, v] : map) keys.push_back(k);
  // Stops the test here if the size is wrong, because the fixed positions read below would not
  // exist. At 1000 the 334 new keys have filled every gap.
  ASSERT_EQ(keys.size(), 1000u);
  EXPECT_EQ(keys[0], 5333);  // slot 0 was freed first, so it is refilled last
  EXPECT_EQ(keys[999], 5000);
  EXPECT_EQ(keys[1], 1);
  // Lookups must still find each new key after its place was used by another one.
  for (int i = 0; i < 334; ++i) EXPECT_EQ(map.At(5000 + i), i);
}

TEST(InsertionOrderedTest, MapOperationsAndFailures) {
  InsertionOrderedMap<std::string, int> map;
  map.Add("a", 1);
  map.Add("b", 2);

  // A duplicate Add fails and leaves the map as it was.
  EXPECT_THROW(map.Add("a", 9), Orvane::ArgumentException);
  EXPECT_EQ(map.At("a"), 1);
  EXPECT_EQ(map.Count(), 2);
  EXPECT_FALSE(map.TryAdd("a", 9));

  // Set replaces in place and keeps the entry's position.
  map.Set("a", 10);
  map.Set("c", 3);
  std::string order;
  for (const auto& [k, v] : map) order += k + std::to_string(v) + ",";
  EXPECT_EQ(order, "a10,b2,c3,");

  EXPECT_THROW(map.At("zz"), Orvane::KeyNotFoundException);
  // Find answers a missing key with null, where At throws for the same key.
  EXPECT_EQ(map.Find("zz"), nullptr);
  int value = -1;
  EXPECT_FALSE(map.TryGetValue("zz", value));
  EXPECT_TRUE(map.TryGetValue("b", value));
  EXPECT_EQ(value, 2);

  int removed = 0;
  // This overload also hands back the value of the removed entry.
  EXPECT_TRUE(map.Remove("b", removed));
  EXPECT_EQ(removed, 2);
  EXPECT_FALSE(map.Remove("b"));

  const int capacity = map.Capacity();
  map.Clear();
  EXPECT_EQ(map.Count(), 0);
  EXPECT_EQ(map.begin(), map.end());
  EXPECT_EQ(map.Capacity(), capacity);  // the storage is kept for reuse
}

TEST(InsertionOrderedTest, NullPointerKeysAreRefusedByTheMap) {
  InsertionOrderedMap<int*, int> map;
  try {
    map.Add(nullptr, 1);
    FAIL() << "no failure";
  } catch (const Orvane::ArgumentNullException& e) {
    // The exception names the parameter, not just the kind of failure.
    EXPECT_EQ(e.ParamName(), "key");
  }
  // Lookup and removal refuse a null key too, rather than treating it as absent.
  EXPECT_THROW(map.ContainsKey(nullptr), Orvane::ArgumentNullException);
  EXPECT_THROW(map.Remove(nullptr), Orvane::ArgumentNullException);
  EXPECT_EQ(map.Count(), 0);

  // A set holds a null pointer like any other item.
  InsertionOrderedSet<int*> set;
  EXPECT_TRUE(set.Add(nullptr));
  EXPECT_FALSE(set.Add(nullptr));
  EXPECT_TRUE(set.Contains(nullptr));
  EXPECT_TRUE(set.Remove(nullptr));
}

TEST(InsertionOrderedTest, ReserveAvoidsLaterGrowth) {
  InsertionOrderedSet<int> set;
  set.Reserve(100);
  const int capacity = set.Capacity();
  EXPECT_GE(capacity, 100);
  // Every round adds 100 items to an emptied set. Capacity stays constant only if Clear keeps the
  // storage and also starts again from the first place.
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 100; ++i) set.Add(i);
    set.Clear();
  }
  EXPECT_EQ(set.Capacity(), capacity);

  // Growing keeps the places freed before it.
  InsertionOrderedSet<std::string> letters;
  for (const char* s : {"A", "B", "C"}) letters.Add(s);
  letters.Remove("B");
  // Place 1, left by B, has to survive the move to larger storage so that D lands between A and C.
  letters.Reserve(100);
  letters.Add("D");
  std::string order;
  for (const std::string& s : letters) order += s;
  EXPECT_EQ(order, "ADC");
}

}  // namespace
