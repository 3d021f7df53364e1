/*
 * Exercises a bank that hands out plain pointers to mirrors, with or without a key, and the pool
 * type that passes ownership in unique pointers. The fixture's creator numbers mirrors as they are
 * made and its hooks append to one log, so a test reads from the log which mirror was taken or
 * given back, and when. Released mirrors become spares, and reuse is proved by comparing addresses
 * and the creation count. Later tests fix the walk orders and the failures on null creators and
 * keys.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "collections/ObjectBank.h"
#include "collections/ObjectPool.h"
#include "fixedmath/Exceptions.h"

namespace {

using VornTool::Collections::ObjectBank;
using VornTool::Collections::ObjectPool;

struct Mirror {
  int id;
  std::string name;
};

// A bank of mirrors with text keys whose creator numbers the mirrors it makes.
class ObjectBankTest : public ::testing::Test {
 protected:
  ObjectBankTest()
      : bank([this] { return std::make_unique<Mirror>(Mirror{made++, ""}); }) {
    bank.OnGet([this](Mirror& m) { log += "get" + std::to_string(m.id) + " "; });
    bank.OnRelease([this](Mirror& m) { log += "rel" + std::to_string(m.id) + " "; });
  }
  // The creator and hooks reach made and log through this, so both are declared before bank: they
  // are initialised before it and destroyed after it.
  int made = 0;
  std::string log;
  ObjectBank<Mirror> bank;
};

TEST_F(ObjectBankTest, TheSameKeyGivesTheSameObject) {
  Mirror* a = bank.Get("aimMirror");
  Mirror* b = bank.Get("aimMirror");
  EXPECT_EQ(a, b);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(bank.Count(), 1);
  EXPECT_EQ(log, "get0 ");  // a key met again runs no hook
}

// Without a key there is nothing to look up, so two calls in a row give mirrors 0 and 1.
TEST_F(ObjectBankTest, UntaggedObjectsAreDistinct) {
  Mirror* a = bank.Get();
  Mirror* b = bank.Get();
  EXPECT_NE(a, b);
  EXPECT_EQ(bank.Count(), 2);
  EXPECT_TRUE(bank.Release(a));
  EXPECT_EQ(bank.Count(), 1);
  EXPECT_EQ(log, "get0 get1 rel0 ");
}

TEST_F(ObjectBankTest, AReleasedKeyedObjectIsReusedUntagged) {
  Mirror* a = bank.Get("mainMirror");
  EXPECT_TRUE(bank.ReleaseByKey("mainMirror"));
  // The first release dropped the key, so this one finds nothing, and the log below shows that it
  // ran no hook.
  EXPECT_FALSE(bank.ReleaseByKey("mainMirror"));
  EXPECT_EQ(bank.Get(), a);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(log, "get0 rel0 get0 ");
}

TEST_F(ObjectBankTest, ReleaseOfObjectsNotInUseFails) {
  Mirror stranger{99, ""};
  Mirror* a = bank.Get();
  Mirror* k = bank.Get("k");
  EXPECT_TRUE(bank.Release(a));
  EXPECT_TRUE(bank.Release(k));  // found among the tagged objects
  struct Case {
    const char* name;
    Mirror* item;
  };
  // The pointer a is still valid here, but its mirror is a spare now, so the bank has to tell
  // objects in use from spares.
  const Case cases[] = {{"never handed out", &stranger}, {"already released", a}, {"null", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(bank.Release(c.item));
    EXPECT_EQ(bank.Count(), 0);
  }
  // Starts non-null, so the null check after the failed lookup proves that TryToGet overwrites its
  // out parameter.
  Mirror* found = &stranger;
  // The spares were stacked a, then k, and the last one stacked comes out first.
  EXPECT_TRUE(bank.Get("k") == k);  // k was released: a spare is reused for the key
  EXPECT_FALSE(bank.TryToGet("never", found));
  EXPECT_EQ(found, nullptr);
  EXPECT_EQ(bank.Count(), 1);
}

TEST_F(ObjectBankTest, ClearGivesEverythingBackForReuse) {
  Mirror* t1 = bank.Get("a");
  Mirror* t2 = bank.Get("b");
  Mirror* u = bank.Get();
  // Drops the three get entries, leaving only what Clear itself logs.
  log.clear();
  bank.Clear();
  EXPECT_EQ(bank.Count(), 0);
  EXPECT_EQ(log, "rel0 rel1 rel2 ");  // tagged in map order, then untagged
  // Clear stacks mirrors 0, 1 and 2 in that order, so they come back as 2, 1, 0.
  EXPECT_EQ(bank.Get(), u);           // the untagged one first
  EXPECT_EQ(bank.Get(), t2);
  EXPECT_EQ(bank.Get(), t1);
  EXPECT_EQ(made, 3);
  EXPECT_EQ(bank.ToString(), "[Object Pool] Used = 3");
}

// Covers both release paths, by key and by pointer: the hook looks up the key of the very object
// being released and must still find it.
TEST_F(ObjectBankTest, ReleaseHooksRunWhileTheKeyIsStillPresent) {
  bank.Get("aimMirror");
  bool present = false;
  bank.OnRelease([&](Mirror&) {
    Mirror* m = nullptr;
    present = bank.TryToGet("aimMirror", m) && m != nullptr;
  });
  EXPECT_TRUE(bank.ReleaseByKey("aimMirror"));
  EXPECT_TRUE(present);
  Mirror* m = bank.Get("aimMirror");
  // Without this reset, the true left from the first release would satisfy the last check.
  present = false;
  EXPECT_TRUE(bank.Release(m));
  EXPECT_TRUE(present);
}

TEST_F(ObjectBankTest, WalkOrders) {
  auto take = [](Mirror* m, const char* n) {
    m->name = n;
    return m;
  };
  Mirror* s0 = take(bank.Get(), "s0");
  Mirror* s1 = take(bank.Get(), "s1");
  take(bank.Get("a"), "a");
  take(bank.Get("b"), "b");
  take(bank.Get(), "u1");
  take(bank.Get(), "u2");
  // The spares are released only after the other four are taken. Released earlier, they would be
  // reused for those calls and renamed.
  bank.Release(s0);
  bank.Release(s1);  // the most recently released spare

  auto walk = [](const auto& range) {
    std::string out;
    for (Mirror* m : range) out += m->name + " ";
    return out;
  };
  std::string forEach;
  bank.ForEach([&](Mirror& m) { forEach += m.name + " "; });
  std::string forEachUsed;
  bank.ForEachUsed([&](Mirror& m) { forEachUsed += m.name + " "; });

  struct Case {
    const char* walk;
    std::string seen;
    const char* order;
  };
  // The three range walks put tagged objects before untagged ones, while the two callback walks do
  // the reverse. Where spares are included they come first, latest release at the front.
  const Case cases[] = {
      {"UsedObjects", walk(bank.UsedObjects()), "a b u1 u2 "},
      {"AllObjects", walk(bank.AllObjects()), "s1 s0 a b u1 u2 "},
      {"enumeration", walk(bank), "s1 s0 a b u1 u2 "},
      {"ForEachUsed", forEachUsed, "u1 u2 a b "},
      {"ForEach", forEach, "s1 s0 u1 u2 a b "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.walk);
    EXPECT_EQ(c.seen, c.order);
  }
}

TEST(ObjectBankFailureTest, NullCreatorsAndKeys) {
  try {
    ObjectBank<Mirror> bank(nullptr);
    ADD_FAILURE() << "no failure";
  } catch (const Orvane::ArgumentNullException& e) {
    EXPECT_STREQ(e.what(), "Creater function cannot be null.");
  }
  // A pointer key type is used here because a std::string key has no null value to test.
  ObjectBank<const char*, Mirror> bank([] { return std::make_unique<Mirror>(); });
  try {
    bank.SetCreator(nullptr);
    ADD_FAILURE() << "no failure";
  } catch (const Orvane::ArgumentNullException& e) {
    EXPECT_STREQ(e.what(), "Creater function cannot be null.");
  }
  // Get reports a null key as ArgumentException with its own text, while TryToGet and ReleaseByKey
  // use ArgumentNullException. Handlers are tried in order, so the one for the wrong type stands
  // first.
  try {
    bank.Get(nullptr);
    ADD_FAILURE() << "no failure";
  } catch (const Orvane::ArgumentNullException&) {
    ADD_FAILURE() << "a null key is an argument failure, not a null-argument failure";
  } catch (const Orvane::ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Key for ObjectBank cannot be null.");
  }
  Mirror* m = nullptr;
  EXPECT_THROW(bank.TryToGet(nullptr, m), Orvane::ArgumentNullException);
  EXPECT_THROW(bank.ReleaseByKey(nullptr), Orvane::ArgumentNullException);
  EXPECT_EQ(bank.Count(), 0);
}

TEST(ObjectPoolTest, GetAndRelease) {
  int made = 0;
  int gets = 0;
  ObjectPool<Mirror> pool([&] { return std::make_unique<Mirror>(Mirror{made++, ""}); });
  pool.OnGet = [&](Mirror&) { ++gets; };
  auto a = pool.Get();
  auto b = pool.Get();
  EXPECT_EQ(made, 2);  // the creator runs once per Get on an empty stack
  EXPECT_EQ(gets, 2);
  EXPECT_FALSE(pool.Release(nullptr));
  EXPECT_EQ(pool.SpareCount(), 0);
  // The addresses are saved now because moving a and b into the pool leaves both handles empty.
  Mirror* ra = a.get();
  Mirror* rb = b.get();
  EXPECT_TRUE(pool.Release(std::move(a)));
  EXPECT_TRUE(pool.Release(std::move(b)));
  std::vector<Mirror*> spares(pool.begin(), pool.end());
  EXPECT_EQ(spares, (std::vector<Mirror*>{rb, ra}));  // most recently released first
  // The returned handle is a temporary, so rb is destroyed once the comparison is done, and Clear
  // finds only ra among the spares.
  EXPECT_EQ(pool.Get().get(), rb);
  pool.Clear();
  EXPECT_EQ(pool.SpareCount(), 0);
}

}  // namespace
