/*
 * Checks a static registry that numbers items separately for each kind and tells them their ids
 * through a callback. The tests cover registering, removing one or several items, reordering a
 * subset and clearing everything. Each compares the ids the items were told with the order of the
 * registry's own list, as the two must agree. Since the registry outlives a test, the fixture
 * empties it around each one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "collections/AutoSort.h"
#include "fixedmath/Exceptions.h"

namespace {

using VornTool::Collections::AutoSort;
using VornTool::Collections::IAutoSort;

// Records the last id it was given and counts the calls, so a test can tell a repeated id from no
// call at all.
struct Collider : IAutoSort<std::string> {
  Collider(std::string k, std::string n) : kind(std::move(k)), name(std::move(n)) {}
  int32_t SortedId() const override { return id; }
  std::string AsType() const override { return kind; }
  void SetSortedId(int32_t newId) override {
    id = newId;
    ++told;
  }
  std::string kind;
  std::string name;
  int32_t id = -1;
  int told = 0;
};

using Registry = AutoSort<std::string>;

class AutoSortTest : public ::testing::Test {
 protected:
  void SetUp() override { Registry::ReleaseAll(); }
  // Runs before the fixture's colliders are destroyed, so the registry keeps no pointers to them.
  void TearDown() override { Registry::ReleaseAll(); }

  static std::string ListOf(const std::string& kind) {
    // Joins the names in list order; a kind without a unit gives an empty text. The cast holds
    // because these tests register nothing but Colliders.
    std::string out;
    if (auto* unit = Registry::Unit(kind)) {
      for (auto* item : unit->sortedList) out += static_cast<Collider*>(item)->name;
    }
    return out;
  }
  Collider a{"k", "a"};
  Collider b{"k", "b"};
  Collider c{"k", "c"};
  Collider d{"k", "d"};
  Collider other{"j", "o"};
};

TEST_F(AutoSortTest, RegistrationGivesDenseIdsPerKind) {
  EXPECT_EQ(Registry::RegisterAndGetId(&a), 0);
  EXPECT_EQ(Registry::RegisterAndGetId(&b), 1);
  EXPECT_EQ(Registry::RegisterAndGetId(&other), 0);  // another kind starts its own numbering
  EXPECT_EQ(Registry::RegisterAndGetId(&c), 2);
  EXPECT_EQ(Registry::RegisterAndGetId(&b), 1);  // registered already: no new call
  EXPECT_EQ(b.told, 1);
  EXPECT_EQ(ListOf("k"), "abc");
  try {
    Registry::RegisterAndGetId(nullptr);
    ADD_FAILURE() << "no failure";
  } catch (const Orvane::ArgumentNullException& e) {
    EXPECT_STREQ(e.what(), "Registered item cannot be null.");
  }
}

TEST_F(AutoSortTest, UnregisterRenumbersTheRest) {
  for (Collider* x : {&a, &b, &c}) Registry::RegisterAndGetId(x);
  // The gap closes: c moves from 2 to 1.
  Registry::Unregister(&b);
  EXPECT_EQ(a.id, 0);
  EXPECT_EQ(c.id, 1);
  EXPECT_EQ(a.told, 2);  // told its unchanged id too
  EXPECT_EQ(c.told, 2);
  EXPECT_EQ(b.id, 1);  // keeps its last id
  EXPECT_EQ(ListOf("k"), "ac");
  // Ignored: null, a kind never registered, an item not registered.
  Collider stranger{"never", "s"};
  Registry::Unregister(nullptr);
  Registry::Unregister(&stranger);
  // Here b still carries the id 1, which now belongs to c, so a removal that went by the id alone
  // would take out the wrong item.
  Registry::Unregister(&b);
  EXPECT_EQ(a.id, 0);
  EXPECT_EQ(c.id, 1);
  EXPECT_EQ(stranger.told, 0);
}

TEST_F(AutoSortTest, BulkUnregisterRenumbersEachKindOnce) {
  for (Collider* x : {&a, &b, &c, &d, &other}) Registry::RegisterAndGetId(x);
  const int toldBefore = b.told;
  // Two items of one kind, one of another and a null, which is skipped.
  std::vector<Collider*> leaving{&a, &c, &other, nullptr};
  Registry::Unregister(leaving);
  EXPECT_EQ(b.id, 0);
  EXPECT_EQ(d.id, 1);
  // Though both a and c leave, b goes from 1 to 0 in a single call.
  EXPECT_EQ(b.told, toldBefore + 1);  // one renumbering of the kind
  EXPECT_EQ(ListOf("k"), "bd");
  EXPECT_EQ(ListOf("j"), "");
}

TEST_F(AutoSortTest, ResortByEnumeratorHandsTheSubsetsIdsOutAnew) {
  for (Collider* x : {&a, &b, &c}) Registry::RegisterAndGetId(x);
  std::vector<Collider*> order{&c, &a};
  // The subset holds ids 2 and 0; sorted and dealt out in the given order, they make c 0 and a 2,
  // while b is not touched.
  Registry::ResortByEnumerator(order);
  EXPECT_EQ(c.id, 0);
  EXPECT_EQ(a.id, 2);
  EXPECT_EQ(b.id, 1);
  EXPECT_EQ(ListOf("k"), "cba");

  // Ids 5, 2 and 7 given as (x 5, y 2, z 7) end as x 2, y 5, z 7.
  Registry::ReleaseAll();
  std::vector<Collider> items;
  // The vector is filled before anything is registered, since growing it could move the items and
  // leave the registry with dangling pointers.
  for (int i = 0; i < 8; ++i) items.emplace_back("k", std::string(1, static_cast<char>('0' + i)));
  for (Collider& x : items) Registry::RegisterAndGetId(&x);
  std::vector<Collider*> subset{&items[5], &items[2], &items[7]};
  Registry::ResortByEnumerator(subset);
  EXPECT_EQ(items[5].id, 2);
  EXPECT_EQ(items[2].id, 5);
  EXPECT_EQ(items[7].id, 7);
  // Places 2 and 5 have changed hands; the rest stand where they were.
  EXPECT_EQ(ListOf("k"), "01534267");
}

TEST_F(AutoSortTest, ResortByEnumeratorRefusesBrokenInputWithoutChange) {
  for (Collider* x : {&a, &b, &c}) Registry::RegisterAndGetId(x);
  Registry::RegisterAndGetId(&other);
  Collider stranger{"k", "s"};
  // The id is within range, so only comparing the item stored there with the one given can expose
  // it.
  stranger.id = 1;  // a stale id that points at b
  struct Case {
    const char* name;
    std::vector<Collider*> items;
    const char* message;
    bool nullFailure;
  };
  const Case cases[] = {
      {"two kinds", {&c, &other, &a}, "Input array should be with the same type.", false},
      {"a null item", {&c, nullptr}, "Parameter cannot be null.", true},
      {"an unregistered item", {&c, &stranger}, "Input array should hold registered items, each once.", false},
      {"an item given twice", {&c, &a, &c}, "Input array should hold registered items, each once.", false},
  };
  for (const Case& cs : cases) {
    SCOPED_TRACE(cs.name);
    // Both exception types are caught, and nullFailure says which of them the case expects.
    try {
      Registry::ResortByEnumerator(cs.items);
      ADD_FAILURE() << "no failure";
    } catch (const Orvane::ArgumentNullException& e) {
      EXPECT_TRUE(cs.nullFailure);
      EXPECT_STREQ(e.what(), cs.message);
    } catch (const Orvane::ArgumentException& e) {
      EXPECT_FALSE(cs.nullFailure);
      EXPECT_STREQ(e.what(), cs.message);
    }
    // Checked after each case, as a refusal halfway through must not leave some ids already dealt
    // out.
    EXPECT_EQ(ListOf("k"), "abc");
    EXPECT_EQ(a.id, 0);
    EXPECT_EQ(b.id, 1);
    EXPECT_EQ(c.id, 2);
  }
  // An empty sequence, or one of a kind never registered, does nothing.
  Collider unknown{"never", "u"};
  Registry::ResortByEnumerator(std::vector<Collider*>{});
  // The kinds are mixed here too, yet nothing is thrown: the unknown kind of the first item ends
  // the call.
  Registry::ResortByEnumerator(std::vector<Collider*>{&unknown, &a});
  EXPECT_EQ(ListOf("k"), "abc");
  EXPECT_EQ(unknown.told, 0);
}

TEST_F(AutoSortTest, ReleaseAllStartsEveryKindAgain) {
  for (Collider* x : {&a, &b, &other}) Registry::RegisterAndGetId(x);
  const int told = a.told;
  Registry::ReleaseAll();
  EXPECT_EQ(a.told, told);  // nobody is told
  EXPECT_EQ(Registry::Unit("k"), nullptr);
  // Numbering restarts at 0, although a still carries that id from before the release.
  EXPECT_EQ(Registry::RegisterAndGetId(&c), 0);
  EXPECT_EQ(Registry::RegisterAndGetId(&other), 0);
}

}  // namespace
