/*
 * Checks the conversion of integer lists into ordered pairs, one list at a time or as a lazy
 * sequence. Only the first two numbers count, and a shorter list fails. In the lazy form the
 * failure appears when the element is read, so earlier pairs stay usable.
 */
#include <gtest/gtest.h>

#include <unordered_set>
#include <vector>

#include "collections/IntPair.h"
#include "fixedmath/Exceptions.h"

namespace {

TEST(IntPairTest, ArrayToPair) {
  struct Case {
    std::vector<int32_t> arr;
    bool fails;
    IntPair pair;
  };
  // Extra numbers are ignored, while one number or none is a failure. The pair in the failing rows
  // is never compared.
  const Case cases[] = {
      {{3, 7}, false, {3, 7}},
      {{3, 7, 9}, false, {3, 7}},
      {{3}, true, {}},
      {{}, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arr.size());
    if (c.fails) {
      EXPECT_THROW(IntPair::ArrayToPair(c.arr), Orvane::IndexOutOfRangeException);
    } else {
      EXPECT_EQ(IntPair::ArrayToPair(c.arr), c.pair);
    }
  }
}

TEST(IntPairTest, EqualityIsOrdered) {
  EXPECT_NE(IntPair(1, 2), IntPair(2, 1));
  EXPECT_EQ(IntPair(1, 2), IntPair(1, 2));
  // (2, 1) is a separate entry, while the repeated (1, 2) is dropped, which leaves two.
  std::unordered_set<IntPair> set{{1, 2}, {2, 1}, {1, 2}};
  EXPECT_EQ(set.size(), 2u);
}

TEST(IntPairTest, LazySequenceOfPairs) {
  std::vector<std::vector<int32_t>> empty;
  auto none = IntPair::ArrayToPair(empty);
  EXPECT_EQ(none.begin(), none.end());

  std::vector<std::vector<int32_t>> lists{{1, 2}, {3}};
  auto pairs = IntPair::ArrayToPair(lists);  // nothing is read yet
  // Taking the iterator does not fail although the second list is too short; the exception comes
  // from reading that element.
  auto it = pairs.begin();
  EXPECT_EQ(*it, IntPair(1, 2));
  ++it;
  EXPECT_THROW(*it, Orvane::IndexOutOfRangeException);  // converted when reached

  std::vector<std::vector<int32_t>> good{{0, 1}, {1, 2}, {0, 2, 5}};
  auto seq = IntPair::ArrayToPair(good);
  for (int round = 0; round < 2; ++round) {  // every walk starts again
    std::vector<IntPair> seen(seq.begin(), seq.end());
    EXPECT_EQ(seen, (std::vector<IntPair>{{0, 1}, {1, 2}, {0, 2}}));
  }
}

}  // namespace
