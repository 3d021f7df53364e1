// The generic step engine with scripted items: layers and their errors,
// adding and sorting, pair numbering, which pairs are tested, the contact
// list rules and the order of the solving stages.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "collections/IntPair.h"
#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "fixedmath/Region3/FixRegion3.h"
#include "poolphysics/PhysicsConstants.h"
#include "poolphysics/PhysicsEngineFramework.h"

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using FixedMath::Region3::FixRegion3;
using FixedMath::Region3::IFixAABB3;
using Orvane::PoolPhysics::PhysicsConstants;
using Orvane::PoolPhysics::PhysicsEngineFramework;

namespace {

// An item with a box, a trigger flag and a key for the sorting rule.
struct Item {
  // Items share the same unit box, so nothing here depends on geometry: contacts come from the
  // engine's script. The name is what the logs and the text forms show.
  explicit Item(std::string name_, int key_ = 0, bool trigger_ = false)
      : name(std::move(name_)), key(key_), trigger(trigger_) {
    box.SetMinMax(Fix64Vec3(0.0f, 0.0f, 0.0f), Fix64Vec3(1.0f, 0.0f, 1.0f));
  }
  const IFixAABB3* Bound() const { return &box; }
  bool IsTrigger() const { return trigger; }
  std::string ToString() const { return name; }
  std::string name;
  int key;
  bool trigger;
  FixRegion3 box;
};

// An engine whose pair test answers from a script of contact times and logs
// every stage.
class ScriptedEngine : public PhysicsEngineFramework<Item> {
 public:
  using Base = PhysicsEngineFramework<Item>;
  using Base::chkColliTable;
  using Base::collisions;
  using Base::ColliCollidingCase;
  using Base::Container;
  using Base::layerColliMatrix;
  using Base::layers;

  // The layers get the ids 0, 1 and 2. No layer pair is enabled, so a test has to enable the pairs
  // it needs before a step can find contacts.
  ScriptedEngine() { SetLayersByNames({"A", "B", "C"}); }

  // The pair may be given in either order, because the lookup tries both.
  void Contact(Item& a, Item& b, Fix64 t) { script[{&a, &b}] = t; }

  std::vector<std::string> log;
  std::map<std::pair<Item*, Item*>, Fix64> script;
  // What SolveColliding does to the working values.
  Fix64 solveSetsTime = Fix64::FromRaw(-1);

 protected:
  void VelocityIntegration() override { log.push_back("integrate"); }
  void SummarizeFrame() override { log.push_back("summarize"); }
  // The pair is logged before the lookup, so the log shows pairs that were tested without a
  // contact too. An unscripted pair returns false and leaves time and normal alone.
  bool IsCollidingWithVice(Item* main, Item* vice, Fix64& timeFactor, Fix64Vec3& normal) override {
    log.push_back("test " + main->name + "-" + vice->name);
    auto it = script.find({main, vice});
    if (it == script.end()) it = script.find({vice, main});
    if (it == script.end()) return false;
    timeFactor = it->second;
    normal = Fix64Vec3(Fix64(0), Fix64(1), Fix64(0));
    return true;
  }
  void SolveColliding(Item* main, Item* vice, Fix64& timeFactor, Fix64Vec3& normal) override {
    // Logs the time as it was received, before it may be replaced below. The log thus shows what
    // the hooks ahead of the solver handed on.
    log.push_back("solve " + main->name + "-" + vice->name + " " + timeFactor.ToString());
    // A raw value of -1 stands for leaving the time alone, so it cannot be used as a time to set.
    if (solveSetsTime != Fix64::FromRaw(-1)) timeFactor = solveSetsTime;
  }
};

// Writes each contact as main-vice@time in list order, so a single comparison covers which
// contacts were kept, which item is main, and their order.
std::vector<std::string> ContactNames(const ScriptedEngine& engine) {
  std::vector<std::string> names;
  for (const auto* c : engine.Collisions()) {
    names.push_back(c->main->value->name + "-" + c->vice->value->name + "@" + c->timeFactor.ToString());
  }
  return names;
}

std::vector<std::string> Tests(const std::vector<std::string>& log) {
  std::vector<std::string> tests;
  for (const auto& line : log) {
    // A match at position 0 means the line starts with the word, and the five characters of the
    // prefix are then cut off.
    if (line.rfind("test ", 0) == 0) tests.push_back(line.substr(5));
  }
  return tests;
}

// Returns exactly -1, 0 or 1. The size of the result matters, because the engine's walk for an
// insert position stops at -1 and not at just any negative number.
int ByKey(Item* a, Item* b) { return a->key < b->key ? -1 : (a->key > b->key ? 1 : 0); }

// Within one layer the number is the same in both orders and fits larger * (larger + 1) / 2 +
// smaller: 3 * 4 / 2 + 1 = 7. Across two layers the order counts, since the ids come from
// different lists: with a sum of 7, 7 * 8 / 2 = 28 plus the second id gives 33 for (2, 5) and 30
// for (5, 2).
TEST(PhysicsEngineFrameworkTest, PairNumbering) {
  using E = PhysicsEngineFramework<Item>;
  EXPECT_EQ(E::GetRpSetId(3, 1), 7);
  EXPECT_EQ(E::GetRpSetId(1, 3), 7);
  EXPECT_EQ(E::GetUniqueId(2, 5), 33);
  EXPECT_EQ(E::GetUniqueId(5, 2), 30);
  EXPECT_EQ(E::GetRpSetId(0, 0), 0);
}

TEST(PhysicsEngineFrameworkTest, LayerErrors) {
  // A bare engine is needed here, because the scripted one creates its layers in the constructor.
  struct Engine : PhysicsEngineFramework<Item> {
    void VelocityIntegration() override {}
    void SummarizeFrame() override {}
    bool IsCollidingWithVice(Item*, Item*, Fix64&, Fix64Vec3&) override { return false; }
    void SolveColliding(Item*, Item*, Fix64&, Fix64Vec3&) override {}
  } engine;
  Item a("a");
  // A call that throws nothing is reported as a failure too; without that, a missing error would
  // pass unnoticed.
  auto expectMessage = [](auto&& call, const std::string& message) {
    try {
      call();
      ADD_FAILURE() << "no error for " << message;
    } catch (const Orvane::Exception& e) {
      EXPECT_EQ(e.Message(), message);
    }
  };
  // Without layers.
  expectMessage([&] { engine.AddItem(&a, 0); }, "PhysicsEngine is out of layers.");
  expectMessage([&] { engine.ClearLayer("A"); }, "PhysicsEngine is out of layers.");
  // A null item is turned away with false before the layers are looked at, so there is no error
  // even though the engine has none.
  EXPECT_FALSE(engine.AddItem(nullptr, 0));

  engine.SetLayersByNames({"A", "B"});
  EXPECT_EQ(engine.GetLayerId("B"), 1);
  EXPECT_EQ(engine.GetLayerId("b"), -1);
  // With two layers the valid ids are 0 and 1, so 2 is the first one beyond the end.
  EXPECT_THROW(engine.AddItem(&a, 2), Orvane::ArgumentOutOfRangeException);
  expectMessage([&] { engine.AddItem(&a, -1); }, "Layer index is out of range.");
  expectMessage([&] { engine.ClearLayer("Z"); }, "Illegal layer name");
  EXPECT_TRUE(engine.ClearLayer("B"));
  // The two enabling calls report an unknown name by a different exception type than the sequence
  // below does, so a caller cannot count on one type for a bad name.
  EXPECT_THROW(engine.EnableLayerUpdate("Z", true), Orvane::IndexOutOfRangeException);
  EXPECT_THROW(engine.EnableLayerPairColli("A", "Z", true), Orvane::IndexOutOfRangeException);

  // The item sequence checks its layer only when it is advanced.
  auto items = engine.GetLayerItems("Z");
  // Making the sequence succeeded with a bad name; the error comes from begin. A try block around
  // the call that makes it would miss the error.
  EXPECT_THROW(items.begin(), Orvane::ArgumentException);

  // Afterwards the engine answers as it did before its first layers were set.
  engine.Release();
  expectMessage([&] { engine.AddItem(&a, 0); }, "PhysicsEngine is out of layers.");
  EXPECT_EQ(engine.ToString(), "[PhysicsEngineFramework] with 0 layers.");
}

TEST(PhysicsEngineFrameworkTest, LayerPairsAreStoredUnderTheSmallerLayer) {
  ScriptedEngine engine;
  engine.EnableLayerPairColli(2, 0, true);
  engine.EnableLayerPairColli(0, 1, true);
  engine.EnableLayerPairColli(1, 1, true);
  // Layer 2 was enabled before layer 1, yet the row reads 1, 2, so rows are kept ascending. That
  // fixes the order in which the pairs are visited.
  EXPECT_EQ(engine.layerColliMatrix[0], (std::vector<int>{1, 2}));
  EXPECT_EQ(engine.layerColliMatrix[1], (std::vector<int>{1}));
  EXPECT_TRUE(engine.layerColliMatrix[2].empty());
  EXPECT_TRUE(engine.IsLayerCollidable(2, 0));
  EXPECT_FALSE(engine.IsLayerCollidable(2, 2));
  // Asking for a pair that is already enabled gives false and changes nothing.
  EXPECT_FALSE(engine.EnableLayerPairColliBase(0, 1, true));
  // This also gives false, but it does take the pair out, as the next check shows. The result
  // alone therefore does not tell whether something changed.
  EXPECT_FALSE(engine.EnableLayerPairColliBase(0, 1, false));
  EXPECT_FALSE(engine.IsLayerCollidable(0, 1));

  std::vector<IntPair> pairs(engine.EnumerateCollidableLayerPair().begin(),
                             engine.EnumerateCollidableLayerPair().end());
  EXPECT_EQ(pairs, (std::vector<IntPair>{IntPair(0, 2), IntPair(1, 1)}));
  std::vector<IntPair> called;
  engine.EnumerateCollidableLayerPair([&called](int a, int b) { called.emplace_back(a, b); });
  EXPECT_EQ(called, pairs);

  // Each row is one pair: (2, 2) goes into row 2, and (1, 0) is turned round and goes into row 0.
  const std::vector<std::vector<int32_t>> arrays = {{2, 2}, {1, 0}};
  engine.EnableLayerPairColli(arrays, true);
  EXPECT_EQ(engine.layerColliMatrix[0], (std::vector<int>{1, 2}));
  EXPECT_EQ(engine.layerColliMatrix[2], (std::vector<int>{2}));
  const std::vector<std::vector<int32_t>> shortArray = {{1}};
  // A row with one number has no second layer to read and must raise an error.
  EXPECT_THROW(engine.EnableLayerPairColli(shortArray, true), Orvane::IndexOutOfRangeException);
}

TEST(PhysicsEngineFrameworkTest, AddingWithAndWithoutASortingRule) {
  ScriptedEngine engine;
  Item a("a", 3), b("b", 1), c("c", 2), twin("twin", 1);
  EXPECT_TRUE(engine.AddItem(&a, 0));
  // The same item cannot enter a layer twice, even without a sorting rule.
  EXPECT_FALSE(engine.AddItem(&a, 0));
  EXPECT_TRUE(engine.AddItem(&b, 0));
  std::vector<Item*> order(engine.GetLayerItems(0).begin(), engine.GetLayerItems(0).end());
  EXPECT_EQ(order, (std::vector<Item*>{&a, &b}));

  // Setting a rule sorts the items already present, so b with key 1 moves in front of a with key
  // 3.
  engine.SetSortingRule(ByKey);
  order.assign(engine.GetLayerItems(0).begin(), engine.GetLayerItems(0).end());
  EXPECT_EQ(order, (std::vector<Item*>{&b, &a}));
  // Key 2 belongs between the two, so this add lands in the middle and the item behind it needs a
  // new id.
  EXPECT_TRUE(engine.AddItem(&c, 0));
  EXPECT_FALSE(engine.AddItem(&twin, 0));  // the rule calls it equal to b
  order.assign(engine.GetLayerItems(0).begin(), engine.GetLayerItems(0).end());
  EXPECT_EQ(order, (std::vector<Item*>{&b, &c, &a}));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(engine.layers[0][static_cast<std::size_t>(i)]->sortedId, i);
  // The search goes by the rule, not by address: twin was never added, but it equals b and so gets
  // b's index 0.
  EXPECT_EQ(engine.IndexOf(&twin, engine.layers[0]), 0);
  // The text gives the layer number and, in brackets, the sorted id.
  EXPECT_EQ(engine.layers[0][1]->ToString(), "[Contained] c = layer#0[1]");
}

TEST(PhysicsEngineFrameworkTest, OnlyExactlyMinusOneStopsTheInsertWalk) {
  ScriptedEngine engine;
  Item x("x"), y("y"), n("n");
  engine.AddItem(&x, 0);
  engine.AddItem(&y, 0);
  // -2 and 5 move on like any result that is neither -1 nor 0.
  engine.SetSortingRule([&](Item* a, Item* b) {
    // Against x the new item gives -2 and against y it gives 5. The walk passes both and ends
    // behind the last item, at 2.
    if (a == &n) return b == &x ? -2 : 5;
    // The items already in the layer are sorted by the same rule, so it has to give an answer for
    // them as well.
    return a == &x ? -1 : (a == b ? 0 : 1);
  });
  int insertId = -1;
  EXPECT_TRUE(engine.CanAddItem(&n, engine.layers[0], insertId));
  EXPECT_EQ(insertId, 2);
  // Now the answer at y is exactly -1, so the walk stops there and the new item would go in at
  // index 1.
  engine.SetSortingRule([&](Item* a, Item* b) { return (a == &n && b == &y) ? -1 : 1; });
  EXPECT_TRUE(engine.CanAddItem(&n, engine.layers[0], insertId));
  EXPECT_EQ(insertId, 1);
}

TEST(PhysicsEngineFrameworkTest, RemoveAllLeavesGapsAndTheNextAddRenumbers) {
  ScriptedEngine engine;
  Item a("a"), b("b"), c("c"), d("d"), e("e");
  for (Item* item : {&a, &b, &c, &d}) engine.AddItem(item, 0);
  std::vector<std::string> removed;
  // The address of the list serves as the handler's key. The handler runs once for each removed
  // item, in layer order.
  engine.WaitForObjectRemoved.Add(&removed, [&removed](Item* item) { removed.push_back(item->name); });
  EXPECT_EQ(engine.RemoveAll([&](Item* item) { return item == &a || item == &c; }), 2);
  EXPECT_EQ(removed, (std::vector<std::string>{"a", "c"}));
  ASSERT_EQ(engine.layers[0].size(), 2u);
  // The survivors keep the ids 1 and 3 although they now stand at positions 0 and 1. Until the
  // next add an id must not be used as a position.
  EXPECT_EQ(engine.layers[0][0]->sortedId, 1);
  EXPECT_EQ(engine.layers[0][1]->sortedId, 3);
  // An empty rule removes nothing and must not be called.
  EXPECT_EQ(engine.RemoveAll({}), 0);
  engine.AddItem(&e, 0);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(engine.layers[0][static_cast<std::size_t>(i)]->sortedId, i);
}

TEST(PhysicsEngineFrameworkTest, RemovingAfterGapsKeepsTheIdsAscending) {
  // Ids (3, 4, 5) after RemoveAll; removing the middle item must not leave an
  // earlier container with a larger id than the last one, or the pair flags
  // (sized from the last id) would be overrun.
  ScriptedEngine engine;
  engine.EnableLayerPairColli(0, 0, true);
  Item a("a"), b("b"), c("c"), d("d"), e("e"), f("f");
  for (Item* item : {&a, &b, &c, &d, &e, &f}) engine.AddItem(item, 0);
  engine.RemoveAll([&](Item* item) { return item == &a || item == &b || item == &c; });
  // If only the items behind the gap were renumbered by position, f would get 1 while d kept 3.
  // Flags sized for id 1 would end long before the pair (3, 1), which has number 7.
  EXPECT_TRUE(engine.RemoveItem(&e, 0));
  EXPECT_FALSE(engine.RemoveItem(&e, 0));
  ASSERT_EQ(engine.layers[0].size(), 2u);
  EXPECT_LT(engine.layers[0][0]->sortedId, engine.layers[0][1]->sortedId);
  engine.Contact(d, f, Fix64(0.5f));
  // A whole step is run because the flag array is sized and used there. The contact d-f must be
  // found as usual.
  engine.PushOneFrame();
  EXPECT_EQ(ContactNames(engine), (std::vector<std::string>{"d-f@0.5"}));
}

TEST(PhysicsEngineFrameworkTest, EachPairIsTestedOncePerStep) {
  ScriptedEngine engine;
  engine.EnableLayerPairColli(0, 0, true);
  engine.EnableLayerPairColli(0, 1, true);
  Item a("a"), b("b"), c("c"), w("w");
  for (Item* item : {&a, &b, &c}) engine.AddItem(item, 0);
  engine.AddItem(&w, 1);
  // The log is compared as a whole list, so a pair tested twice, or once in each order, would
  // fail.
  engine.PushOneFrame();
  // Within one layer the earlier item is main; then the cross-layer pairs.
  EXPECT_EQ(Tests(engine.log), (std::vector<std::string>{"a-b", "a-c", "b-c", "a-w", "b-w", "c-w"}));
  // The flag array of the layer pair (0, 0) covers the pair ids in use.
  EXPECT_EQ(engine.chkColliTable[0].size(), static_cast<std::size_t>(ScriptedEngine::GetRpSetId(2, 2)));
  // Ids 0 to 2 meet id 0, and the highest pair number is 3, so four flags are enough. Within layer
  // 0 the highest pair is (1, 2) with number 4, which needs five flags, the same as the number of
  // (2, 2).
  EXPECT_EQ(engine.chkColliTable[1].size(), static_cast<std::size_t>(ScriptedEngine::GetUniqueId(2, 0) + 1));
}

TEST(PhysicsEngineFrameworkTest, AnEmptyLayerPairTestsNothing) {
  ScriptedEngine engine;
  engine.EnableLayerPairColli(0, 1, true);
  Item a("a");
  engine.AddItem(&a, 0);
  engine.PushOneFrame();
  EXPECT_TRUE(Tests(engine.log).empty());
  // With one side empty there is no highest pair to size the flags by, so none are made.
  EXPECT_TRUE(engine.chkColliTable[1].empty());
  EXPECT_TRUE(engine.Collisions().empty());
}

TEST(PhysicsEngineFrameworkTest, StepStagesRunInOrder) {
  ScriptedEngine engine;
  engine.EnableLayerPairColli(0, 0, true);
  Item a("a"), b("b"), gone("gone");
  for (Item* item : {&a, &b, &gone}) engine.AddItem(item, 0);
  engine.Contact(a, b, Fix64(0.5f));
  // The rule is applied at the very beginning of the step. The item is gone before the frame
  // starts and so appears in no pair test.
  engine.RemoveRule = [&gone](Item* item) { return item == &gone; };
  engine.WaitForObjectRemoved.Add(&engine, [&engine](Item* item) { engine.log.push_back("removed " + item->name); });
  engine.OnFrameStart.Add(&engine, [&engine] { engine.log.push_back("start"); });
  engine.OnFrameEnd.Add(&engine, [&engine] { engine.log.push_back("end"); });
  EXPECT_TRUE(engine.PushOneFrame());
  // One log collects both the hooks and the engine's own stages, so the list fixes their order
  // against each other. Speeds are integrated before the pairs are tested, and the frame is summed
  // up after the solving.
  EXPECT_EQ(engine.log, (std::vector<std::string>{"removed gone", "start", "integrate", "test a-b", "solve a-b 0.5",
                                                  "summarize", "end"}));
}

struct ListCase {
  const char* name;
  // Contacts scripted for (a, b) then (a, c) in detection order; c may be a
  // trigger.
  float first;
  // The time of the contact found second; whether it is below, equal to or above the first decides
  // what happens to both.
  float second;
  bool secondIsTrigger;
  std::vector<std::string> expected;
};

// Both contacts share item a, and the one found second is judged against the one already listed. A
// solid contact at 0.25 removes the one at 0.5, since a would be stopped before getting that far.
// A trigger does not stop anything, so at 0.25 it is added beside the solid one. At 0.75 either
// kind comes too late and is dropped.
TEST(PhysicsEngineFrameworkTest, ContactListRulesForOneItem) {
  const ListCase cases[] = {
      {"earlier solid contact covers", 0.5f, 0.25f, false, {"a-c@0.25"}},
      {"later solid contact is ignored", 0.5f, 0.75f, false, {"a-b@0.5"}},
      {"later trigger contact is ignored", 0.5f, 0.75f, true, {"a-b@0.5"}},
      {"earlier trigger contact keeps both", 0.5f, 0.25f, true, {"a-b@0.5", "a-c@0.25"}},
      {"simultaneous trigger contact keeps both", 0.5f, 0.5f, true, {"a-b@0.5", "a-c@0.5"}},
  };
  for (const ListCase& c : cases) {
    ScriptedEngine engine;
    engine.EnableLayerPairColli(0, 0, true);
    Item a("a"), b("b"), cc("c", 0, c.secondIsTrigger);
    // The order of adding sets the order of testing, so a-b is found before a-c in each row.
    for (Item* item : {&a, &b, &cc}) engine.AddItem(item, 0);
    engine.Contact(a, b, Fix64(c.first));
    engine.Contact(a, cc, Fix64(c.second));
    engine.PushOneFrame();
    EXPECT_EQ(ContactNames(engine), c.expected) << c.name;
  }
}

// The mirror image of the previous test, with the trigger found first. A solid contact at 0.75 is
// kept, because the trigger at 0.5 does not hold a back. At 0.25 the solid one removes the
// trigger, which a no longer reaches, and at equal times both stay.
TEST(PhysicsEngineFrameworkTest, SolidContactCoversAnEarlierTriggerOnlyWhenEarlier) {
  struct Case {
    float trigger;
    float solid;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {0.5f, 0.25f, {"a-c@0.25"}}, {0.5f, 0.5f, {"a-t@0.5", "a-c@0.5"}}, {0.5f, 0.75f, {"a-t@0.5", "a-c@0.75"}}};
  for (const Case& c : cases) {
    ScriptedEngine engine;
    engine.EnableLayerPairColli(0, 0, true);
    Item a("a"), t("t", 0, true), cc("c");
    for (Item* item : {&a, &t, &cc}) engine.AddItem(item, 0);
    engine.Contact(a, t, Fix64(c.trigger));
    engine.Contact(a, cc, Fix64(c.solid));
    engine.PushOneFrame();
    EXPECT_EQ(ContactNames(engine), c.expected) << c.solid;
  }
}

TEST(PhysicsEngineFrameworkTest, SimultaneousSolidContactsKeepTheOneThatSortsFirst) {
  // Item a meets c (key 1) and b (key 2) at the same time. Whichever is
  // found first (the layer pairs are tested in order), the contact with the
  // lower key stays.
  for (bool cFirst : {true, false}) {
    ScriptedEngine engine;
    engine.EnableLayerPairColli(0, 1, true);
    engine.EnableLayerPairColli(0, 2, true);
    Item a("a", 0), b("b", 2), c("c", 1);
    engine.SetSortingRule(ByKey);
    engine.AddItem(&a, 0);
    // Swapping the layers of b and c swaps which contact is found first, while the keys stay the
    // same. The result must not depend on the swap.
    engine.AddItem(cFirst ? &c : &b, 1);
    engine.AddItem(cFirst ? &b : &c, 2);
    engine.Contact(a, b, Fix64(0.5f));
    engine.Contact(a, c, Fix64(0.5f));
    engine.PushOneFrame();
    EXPECT_EQ(ContactNames(engine), (std::vector<std::string>{"a-c@0.5"})) << cFirst;
  }
  // Without a sorting rule the newer contact wins.
  ScriptedEngine engine;
  engine.EnableLayerPairColli(0, 1, true);
  Item a("a"), b("b"), c("c");
  engine.AddItem(&a, 0);
  engine.AddItem(&b, 1);
  // Added after b in the same layer, c is tested second and so brings the newer contact.
  engine.AddItem(&c, 1);
  engine.Contact(a, b, Fix64(0.5f));
  engine.Contact(a, c, Fix64(0.5f));
  engine.PushOneFrame();
  EXPECT_EQ(ContactNames(engine), (std::vector<std::string>{"a-c@0.5"}));
}

TEST(PhysicsEngineFrameworkTest, ACoverThenAnIgnoreDropsTheNewContact) {
  // The list holds b-c at 0.5 and then a-d at 0.125; a-c at 0.25 covers b-c
  // (they share c and it is earlier) but is ignored by a-d (they share a and
  // it is later): it is dropped, and b-c stays removed.
  ScriptedEngine engine;
  engine.EnableLayerPairColli(0, 1, true);
  Item b("b"), a("a"), d("d"), c("c");
  engine.AddItem(&b, 0);
  engine.AddItem(&a, 0);
  // d goes in before c so that a-d is already listed when a-c is found. With the two swapped, a-c
  // would be compared against b-c alone at first.
  engine.AddItem(&d, 1);
  engine.AddItem(&c, 1);
  engine.Contact(b, c, Fix64(0.5f));
  engine.Contact(a, d, Fix64(0.125f));
  engine.Contact(a, c, Fix64(0.25f));
  engine.PushOneFrame();
  EXPECT_EQ(Tests(engine.log), (std::vector<std::string>{"b-d", "b-c", "a-d", "a-c"}));
  // The removal of b-c is not undone when the contact that caused it is dropped, so this step
  // solves neither of the two contacts of c.
  EXPECT_EQ(ContactNames(engine), (std::vector<std::string>{"a-d@0.125"}));
}

// The limit is about -0.02 of a step, so a slight overlap at the start still counts as a contact.
// The bound is inclusive: the limit itself is kept, and one raw unit below it is dropped.
TEST(PhysicsEngineFrameworkTest, EarliestAcceptedContactTime) {
  const Fix64 limit = PhysicsConstants::BALL_CUSHION_REFLECTION_TIME_MIN;
  ASSERT_EQ(limit.RawValue(), static_cast<int64_t>(0xFFFFFFFFFAE147B0ull));
  struct Case {
    Fix64 t;
    std::size_t kept;
  };
  const Case cases[] = {{limit, 1}, {Fix64::FromRaw(limit.RawValue() - 1), 0}};
  for (const Case& c : cases) {
    ScriptedEngine engine;
    engine.EnableLayerPairColli(0, 0, true);
    Item a("a"), b("b");
    engine.AddItem(&a, 0);
    engine.AddItem(&b, 0);
    engine.Contact(a, b, c.t);
    engine.PushOneFrame();
    EXPECT_EQ(engine.Collisions().size(), c.kept) << c.t.RawValue();
  }
}

// Two contacts without a common item, so neither removes the other. The first hook gets 0.5 and
// sets 0.125, the solver receives 0.125 and sets 0.75, and the last hook sees 0.75 with the
// changed normal. The second contact must start from its own 0.25 and not from what the first one
// left behind.
TEST(PhysicsEngineFrameworkTest, HooksSeeTheWorkingValuesOfTheirOwnContactOnly) {
  ScriptedEngine engine;
  engine.EnableLayerPairColli(0, 0, true);
  Item a("a"), b("b"), c("c"), d("d");
  for (Item* item : {&a, &b, &c, &d}) engine.AddItem(item, 0);
  engine.Contact(a, b, Fix64(0.5f));
  engine.Contact(c, d, Fix64(0.25f));
  std::vector<std::string> seen;
  engine.OnColliding.Add(&seen, [&seen](Item* m, Item*, Fix64& t, Fix64Vec3& n) {
    seen.push_back("before " + m->name + " " + t.ToString());
    t = Fix64(0.125f);
    n = Fix64Vec3::UnitX;
  });
  engine.solveSetsTime = Fix64(0.75f);
  engine.WaitForColliding.Add(&seen, [&seen](Item* m, Item*, Fix64& t, Fix64Vec3& n) {
    seen.push_back("after " + m->name + " " + t.ToString() + " " + n.ToString());
  });
  engine.PushOneFrame();
  EXPECT_EQ(seen, (std::vector<std::string>{"before a 0.5", "after a 0.75 (1, 0, 0)", "before c 0.25",
                                            "after c 0.75 (1, 0, 0)"}));
  // The stored records keep their own values.
  ASSERT_EQ(engine.Collisions().size(), 2u);
  // The hooks write into copies, so the contact list still shows what the pair test found after
  // the step.
  EXPECT_EQ(engine.Collisions()[0]->timeFactor, Fix64(0.5f));
  EXPECT_EQ(engine.Collisions()[0]->normal, Fix64Vec3(Fix64(0), Fix64(1), Fix64(0)));
  // Shows that the value set by the first hook really reached the solver, which the hooks' own log
  // cannot prove.
  EXPECT_NE(std::find(engine.log.begin(), engine.log.end(), "solve a-b 0.125"), engine.log.end());
}

TEST(PhysicsEngineFrameworkTest, ContactOfAnItemRemovedDuringSolvingIsSkipped) {
  ScriptedEngine engine;
  engine.EnableLayerPairColli(0, 1, true);
  Item a("a"), b("b"), w("w"), x("x");
  engine.AddItem(&a, 0);
  engine.AddItem(&b, 0);
  engine.AddItem(&w, 1);
  engine.AddItem(&x, 1);
  engine.Contact(a, w, Fix64(0.5f));
  engine.Contact(b, x, Fix64(0.5f));
  // The first contact's hook takes b out of the engine.
  engine.OnColliding.Add(&engine, [&engine, &b](Item* m, Item*, Fix64&, Fix64Vec3&) {
    // By now the contact b-x is already in the list. The engine therefore has to look again,
    // before solving each contact, at whether its items are still there.
    if (m->name == "a") engine.RemoveItem(&b, 0);
  });
  engine.PushOneFrame();
  std::vector<std::string> solved;
  for (const auto& line : engine.log) {
    if (line.rfind("solve", 0) == 0) solved.push_back(line);
  }
  // Both contacts have the same time and share no item, so without the removal two solve lines
  // would be expected.
  EXPECT_EQ(solved, (std::vector<std::string>{"solve a-w 0.5"}));
}

TEST(PhysicsEngineFrameworkTest, RecordsAreRecycled) {
  using Collision = ScriptedEngine::Collision;
  ScriptedEngine engine;
  engine.EnableLayerPairColli(0, 0, true);
  Item a("a"), b("b");
  engine.AddItem(&a, 0);
  engine.AddItem(&b, 0);
  engine.Contact(a, b, Fix64(0.5f));
  engine.PushOneFrame();
  const Collision* first = engine.Collisions()[0];
  // The text is read before the next step, because that step takes the record back and fills it
  // again.
  EXPECT_EQ(first->ToString(),
            "[Contained] a = layer#0[0] vs [Contained] b = layer#0[1], timeFactor = 0.5, normal = (0, 1, 0)");
  engine.PushOneFrame();
  // Compares addresses: the second step must reuse the record of the first one instead of making
  // another.
  EXPECT_EQ(engine.Collisions()[0], first);
}

TEST(PhysicsEngineFrameworkTest, ClearLayerRaisesRemovalAndEmptiesTheGrid) {
  ScriptedEngine engine;
  // With a region set, the items added below are also linked into grid cells, so clearing has two
  // places to empty.
  engine.SetSpatialHashRegion(Fix64Vec3(0.0f, 0.0f, 0.0f), Fix64Vec3(10.0f, 0.0f, 10.0f), Fix64(2.5f));
  Item a("a"), b("b");
  engine.AddItem(&a, 1);
  engine.AddItem(&b, 1);
  int removed = 0;
  engine.WaitForObjectRemoved.Add(&removed, [&removed](Item*) { ++removed; });
  EXPECT_TRUE(engine.ClearLayer(1));
  // Clearing a layer tells the handlers about each item, just as removing the items by a rule
  // does.
  EXPECT_EQ(removed, 2);
  EXPECT_TRUE(engine.layers[1].empty());
  // The grid keeps its layer, now empty, under the same id as the engine's layer. Items left in it
  // would still turn up as candidates in later steps.
  EXPECT_EQ(engine.SpatialGrid().GetLayer(1)->ItemCount(), 0);
}

}  // namespace
