/*
 * Checks a list that keeps ready-made items in its unused slots, so that Add can hand one out
 * without making it. The fixture's maker numbers its records, which lets a test tell from a serial
 * or from the count whether an item was made or reused. The flag on Add, Clear and RemoveAt
 * decides between calling the maker and keeping what is there. Growth, range checks, copying and
 * default makers are covered as well.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "collections/PreFilledList.h"
#include "fixedmath/Exceptions.h"

namespace {

using VornTool::Collections::PreFilledList;

struct Record {
  int serial;
};
using Ptr = std::shared_ptr<Record>;

class PreFilledListTest : public ::testing::Test {
 protected:
  // Capacity 0 means that the maker is not called until the first Add.
  PreFilledListTest() : list([this] { return std::make_shared<Record>(Record{made++}); }, 0) {}
  int made = 0;
  PreFilledList<Ptr> list;
};

TEST_F(PreFilledListTest, TheFirstAddFillsSixteenSpares) {
  EXPECT_EQ(list.Capacity(), 0);
  Ptr first = std::make_shared<Record>(Record{-1});
  // The maker runs for all 16 slots, slot 0 included, although the given item takes that slot. The
  // next spare therefore has serial 1.
  list.Add(first);
  EXPECT_EQ(list.Capacity(), 16);
  EXPECT_EQ(made, 16);
  Ptr spare = list.Add(false);  // the spare of slot 1, without a new call
  EXPECT_EQ(made, 16);
  EXPECT_EQ(spare->serial, 1);
  EXPECT_EQ(list.Count(), 2);
  Ptr fresh = list.Add(true);  // a new item from the maker
  EXPECT_EQ(made, 17);
  EXPECT_EQ(list[2], fresh);
}

TEST_F(PreFilledListTest, ClearWithoutFillingKeepsTheItemsAsSpares) {
  Ptr a = list.Add(false);
  list.Add(false);
  list.Clear(false);
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(list.Add(false), a);  // the former first item
  const int before = made;
  list.Clear();  // with filling: every slot gets a new spare
  // All 16 slots are refilled, although only one item was in use.
  EXPECT_EQ(made, before + 16);
  EXPECT_NE(list.Add(false), a);
}

TEST_F(PreFilledListTest, GrowthDoublesAndFillsNewSlots) {
  // Sixteen items fill the first block; the seventeenth doubles the capacity to 32 and makes 16
  // more records.
  for (int i = 0; i < 17; ++i) list.Add(false);
  EXPECT_EQ(list.Capacity(), 32);
  EXPECT_EQ(made, 32);
  EXPECT_EQ(list[16]->serial, 16);
  list.SetCapacity(20);  // keeps the first slots, spares included
  EXPECT_EQ(list.Capacity(), 20);
  EXPECT_EQ(made, 32);
  // Seventeen items are in use, so 16 slots would lose one. After Clear the count is 0 and even
  // capacity 0 is accepted.
  EXPECT_THROW(list.SetCapacity(16), Orvane::ArgumentOutOfRangeException);
  list.Clear(false);
  list.SetCapacity(0);
  EXPECT_EQ(list.Capacity(), 0);
}

TEST_F(PreFilledListTest, InsertAndRemove) {
  Ptr a = list.Add(false);
  Ptr b = list.Add(false);
  Ptr x = std::make_shared<Record>(Record{100});
  list.Insert(1, x);
  EXPECT_EQ(list.ToArray(), (std::vector<Ptr>{a, x, b}));
  // The list holds three items, so index 3 would still append, but 4 would leave a gap. Removal
  // needs an existing item, so there 3 is already too far.
  EXPECT_THROW(list.Insert(4, x), Orvane::ArgumentOutOfRangeException);
  EXPECT_THROW(list.RemoveAt(3), Orvane::ArgumentOutOfRangeException);

  // Without filling, the removed item becomes the spare of the freed slot.
  list.RemoveAt(1, false);
  EXPECT_EQ(list.ToArray(), (std::vector<Ptr>{a, b}));
  EXPECT_EQ(list.Add(false), x);

  const int before = made;
  EXPECT_TRUE(list.Remove(a));  // with filling: one new spare
  EXPECT_EQ(made, before + 1);
  EXPECT_EQ(list.ToArray(), (std::vector<Ptr>{b, x}));
  EXPECT_FALSE(list.Remove(a));
  PreFilledList<Ptr> none;
  EXPECT_FALSE(none.Remove(a));  // no storage
  // The index is checked against the two items in use, not against the capacity, so spares cannot
  // be reached this way.
  EXPECT_THROW(list[2], Orvane::ArgumentOutOfRangeException);
}

TEST_F(PreFilledListTest, ForEachStopsAtTheLastItemOrAtFalse) {
  for (int i = 0; i < 3; ++i) list.Add(false);
  int visited = 0;
  list.ForEach([&](Ptr& p) {
    EXPECT_NE(p, nullptr);
    ++visited;
    return true;  // never reaches a spare
  });
  EXPECT_EQ(visited, 3);
  visited = 0;
  // Returns true on the first visit and false on the second, which ends the walk. A callback
  // without a result, as below, visits all items.
  list.ForEach([&](Ptr&) { return ++visited < 2; });
  EXPECT_EQ(visited, 2);
  visited = 0;
  list.ForEach([&](Ptr&) { ++visited; });
  EXPECT_EQ(visited, 3);
}

TEST_F(PreFilledListTest, CopyTo) {
  list.Add(false);
  list.Add(false);
  std::vector<Ptr> target(3);
  try {
    // Start 2 plus two items needs length 4, and the target has 3.
    list.CopyTo(target, 2);
    ADD_FAILURE() << "no failure";
  } catch (const Orvane::ArgumentException& e) {
    EXPECT_STREQ(e.what(), "For copying data array length need equal or more than 4, but there are only 3");
  }
  EXPECT_THROW(list.CopyTo(target, -1), Orvane::ArgumentOutOfRangeException);
  list.CopyTo(target, 1);
  EXPECT_EQ(target[1], list[0]);
  EXPECT_EQ(target[2], list[1]);
  EXPECT_EQ(target[0], nullptr);
}

struct Shape {
  int sides;
  std::shared_ptr<Shape> Clone() const { return std::make_shared<Shape>(*this); }
};

TEST(PreFilledListDefaultsTest, MakersAndTemplates) {
  PreFilledList<std::shared_ptr<Shape>> nulls(4);  // the default maker makes null
  EXPECT_EQ(nulls.Add(false), nullptr);
  PreFilledList<std::shared_ptr<Shape>> clones;
  auto templ = std::make_shared<Shape>(Shape{5});
  clones.SetDefault(templ);
  // An ignored null leaves the earlier template in force, so Add below still gives a shape with
  // five sides.
  clones.SetDefault(std::shared_ptr<Shape>());  // null: ignored
  clones.SetDefault(PreFilledList<std::shared_ptr<Shape>>::DefaultMaker());  // null: ignored
  auto s = clones.Add(false);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->sides, 5);
  EXPECT_NE(s, templ);  // a clone, not the template
  PreFilledList<int> numbers(nullptr, 2);  // a null maker keeps the default
  EXPECT_EQ(numbers.Add(false), 0);
  EXPECT_FALSE(numbers.IsReadOnly);
}

}  // namespace
