/*
 * Checks a set of pairs that can be searched from either side: a first value gives its second
 * values, and a second value gives its first ones. Results are flattened to text, so one string
 * comparison covers both content and order. The removal table rebuilds the same three pairs for
 * each case, then compares the pairs and both lists of distinct values after the change.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "collections/PairSet.h"
#include "fixedmath/Exceptions.h"

namespace {

using VornTool::Collections::PairSet;
using Set = PairSet<std::string, int>;

template <class R>
std::string Join(R&& range) {
  std::string out;
  for (const auto& v : range) {
    // The choice is made at compile time because std::to_string has no overload for std::string,
    // so that branch must not be instantiated for text values.
    if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) {
      out += v;
    } else {
      out += std::to_string(v);
    }
    out += " ";
  }
  return out;
}

std::string Pairs(const Set& set) {
  std::string out;
  for (const auto& [a, n] : set) out += a + std::to_string(n) + " ";
  return out;
}

class PairSetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set.Add("a", 1);
    set.Add("a", 2);
    set.Add("b", 1);
  }
  Set set;
};

TEST_F(PairSetTest, LookupsInBothDirections) {
  EXPECT_EQ(set.Count(), 3);
  // The argument type picks the direction: text gives second values, a number gives first values.
  EXPECT_EQ(Join(set["a"]), "1 2 ");
  EXPECT_EQ(Join(set[1]), "a b ");
  EXPECT_EQ(Join(set.GetAllValue2(std::string("b"))), "1 ");
  EXPECT_EQ(Join(set.GetAllValue1(2)), "a ");
  EXPECT_EQ(Join(set.GetAllValue1()), "a b ");
  EXPECT_EQ(Join(set.GetAllValue2()), "1 2 ");
  EXPECT_TRUE(set.Contains("a", 2));
  EXPECT_TRUE(set.Contains(std::pair<std::string, int>("b", 1)));
  EXPECT_FALSE(set.Contains("b", 2));
  EXPECT_TRUE(set.ContainsValue1("b"));
  EXPECT_FALSE(set.ContainsValue2(3));
  set.Add("a", 2);  // present already
  EXPECT_EQ(set.Count(), 3);
}

TEST_F(PairSetTest, RemovalsAndTheCaches) {
  struct Case {
    const char* name;
    std::function<void(Set&)> op;
    const char* pairs;
    const char* all1;
    const char* all2;
  };
  // The value lists follow first appearance in the pairs. Removing a1 leaves a2 b1, so the second
  // values read 2 1 and no longer 1 2.
  const Case cases[] = {
      {"RemoveAllWithValue2", [](Set& s) { s.RemoveAllWithValue2(1); }, "a2 ", "a ", "2 "},
      {"RemoveAllWithValue1", [](Set& s) { s.RemoveAllWithValue1("a"); }, "b1 ", "b ", "1 "},
      {"Clear by a second value", [](Set& s) { s.Clear(1); }, "a2 ", "a ", "2 "},
      {"Clear by a first value", [](Set& s) { s.Clear(std::string("b")); }, "a1 a2 ", "a ", "1 2 "},
      {"Remove of one pair", [](Set& s) { EXPECT_TRUE(s.Remove("a", 1)); }, "a2 b1 ", "a b ", "2 1 "},
      {"Remove of a missing pair", [](Set& s) { EXPECT_FALSE(s.Remove("c", 1)); }, "a1 a2 b1 ", "a b ", "1 2 "},
      {"Clear", [](Set& s) { s.Clear(); }, "", "", ""},
      // A pair added after a removal takes the removed pair's place.
      {"Remove then Add", [](Set& s) {
         s.Remove("a", 1);
         s.Add("c", 3);
       },
       "c3 a2 b1 ", "c a b ", "3 2 1 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Set s;
    s.Add("a", std::vector<int>{1, 2});
    s.Add(std::pair<std::string, int>("b", 1));
    (void)s.GetAllValue1();  // the caches are filled before the change
    c.op(s);
    EXPECT_EQ(Pairs(s), c.pairs);
    // A list kept from before the change would still read a b here, even after the last pair with
    // a was removed.
    EXPECT_EQ(Join(s.GetAllValue1()), c.all1);
    EXPECT_EQ(Join(s.GetAllValue2()), c.all2);
  }
}

TEST_F(PairSetTest, ConstructionAndCopy) {
  // The repeated x1 is dropped, leaving two pairs.
  std::vector<std::pair<std::string, int>> source{{"x", 1}, {"y", 2}, {"x", 1}};
  Set fromPairs(source);
  EXPECT_EQ(Pairs(fromPairs), "x1 y2 ");
  std::vector<std::pair<std::string, int>> target(4);
  // Two pairs from index 1 fill slots 1 and 2 of four. Index 3 leaves room for only one, so it is
  // refused below.
  fromPairs.CopyTo(target, 1);
  EXPECT_EQ(target[1], (std::pair<std::string, int>("x", 1)));
  EXPECT_EQ(target[2], (std::pair<std::string, int>("y", 2)));
  EXPECT_THROW(fromPairs.CopyTo(target, 3), Orvane::ArgumentOutOfRangeException);
  EXPECT_THROW(fromPairs.CopyTo(target, -1), Orvane::ArgumentOutOfRangeException);
  EXPECT_FALSE(fromPairs.IsReadOnly());
}

TEST(PairSetSameTypesTest, BothSidesOfOneType) {
  PairSet<int, int> set;
  set.Add(1, 2);
  set.Add(2, 1);
  // With equal types the index operator reads its argument as a first value, so 1 finds the pair
  // (1, 2). GetAllValue1(1) searches the second values and finds (2, 1); both happen to give 2.
  EXPECT_EQ(Join(set[1]), "2 ");
  EXPECT_EQ(Join(set.GetAllValue1(1)), "2 ");
  set.RemoveAllWithValue2(1);
  EXPECT_EQ(set.Count(), 1);
}

}  // namespace
