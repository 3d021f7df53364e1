// The pool engine over small test bodies: its layers and pairs, the kinds of
// items, which contacts a ball keeps, pots, the replaceable stages, the grid
// adapter, the two-sided pair test of the body base, and the modifiers.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "collections/InsertionOrderedSet.h"
#include "fixedmath/Exceptions.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/BallBallModifier.h"
#include "poolphysics/BallCushionModifier.h"
#include "poolphysics/BallPocketModifier.h"
#include "poolphysics/ITriggerObject.h"
#include "poolphysics/MirrorPoolEngine.h"
#include "poolphysics/PoolEngine.h"
#include "BoxTable.h"
#include "TestBodies.h"

using namespace PoolTest;
using Orvane::PoolPhysics::BallBallModifier;
using Orvane::PoolPhysics::BallCushionModifier;
using Orvane::PoolPhysics::BallPocketModifier;
using Orvane::PoolPhysics::CollisionModifier;
using Orvane::PoolPhysics::ITriggerObject;
using Orvane::PoolPhysics::PoolEngine;
using Orvane::PoolPhysics::PoolModifier;

namespace {

// The pool engine with its protected parts in reach.
class OpenPoolEngine : public PoolEngine {
 public:
  using PoolEngine::CheckPot;
  using PoolEngine::chkColliTable;
  using PoolEngine::layerColliMatrix;
  using PoolEngine::layers;
};

// The table simulator's order: kind (ball, cushion, pocket), then index.
int Rank(IPhysicsObject* item) {
  if (dynamic_cast<IBall*>(item) != nullptr) return 0;
  if (dynamic_cast<ICushion*>(item) != nullptr) return 1;
  if (dynamic_cast<IPocket*>(item) != nullptr) return 2;
  // Any other item, such as a trigger, sorts behind the three kinds.
  return 999;
}
// Negative puts a first, positive puts b first, and zero means the same place in the order. Ball 7
// comes before cushion 0 because the kinds 0 and 1 are compared first; the index matters only
// within one kind. A layer refuses an item that compares as zero with one it holds, so indices
// must be unique within a kind.
int SortingRule(IPhysicsObject* a, IPhysicsObject* b) {
  const int ra = Rank(a);
  const int rb = Rank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  const int ia = a->ColliIndex();
  const int ib = b->ColliIndex();
  return ia < ib ? -1 : (ia > ib ? 1 : 0);
}

// A ball moving along +x covers about 10 units in one step at this speed.
const Fix64 kFast = Fix64(600);

// Balls are named by their ball number and cushions and pockets by their collision index, giving
// short labels such as "ball0" or "cushion2" for the expected lists.
std::string Name(IPhysicsObject* item) {
  if (auto* ball = dynamic_cast<IBall*>(item)) return "ball" + std::to_string(ball->BallID());
  if (dynamic_cast<ICushion*>(item) != nullptr) return "cushion" + std::to_string(item->ColliIndex());
  if (dynamic_cast<IPocket*>(item) != nullptr) return "pocket" + std::to_string(item->ColliIndex());
  return "item";
}

// The labels keep the engine's own order and are not sorted here, so comparing the result also
// checks the order of the contacts.
std::vector<std::string> Contacts(const PoolEngine& engine) {
  std::vector<std::string> names;
  for (const auto* c : engine.Collisions()) names.push_back(Name(c->main->value) + "-" + Name(c->vice->value));
  return names;
}

class PoolEngineFixture : public ::testing::Test {
 protected:
  // The region spans x from -20 to 40 and z from -20 to 20, which leaves room for a fast ball's 10
  // units of travel in a step.
  void SetUp() override {
    engine.SetSpatialHashRegion(Fix64Vec3(-20.0f, 0.0f, -20.0f), Fix64Vec3(40.0f, 0.0f, 20.0f), Fix64(2.5f));
  }
  // Tests call this after adding their bodies, often in scrambled order, so it also relies on the
  // engine ordering bodies it already holds. A test that wants no response sets the sorting rule
  // alone instead.
  void Finish() {
    engine.SetSortingRule(SortingRule);
    engine.SetInjectSolveColliding([this](IPhysicsObject* main, IPhysicsObject* vice, Fix64& t, Fix64Vec3& n) {
      responses.push_back(Name(main) + "-" + Name(vice));
      // The result is used without a null check because the ball layer alone has pairs, and its
      // contacts carry the ball as main.
      auto* ball = dynamic_cast<IBall*>(main);
      ball->SetTimeFactor(t);
      if (dynamic_cast<IPocket*>(vice) != nullptr) ball->Potted(true);
      if (dynamic_cast<ICushion*>(vice) != nullptr) {
        // Taking twice the velocity off the impulse reverses a ball of unit mass: 600 along x
        // needs -600 to stop and another -600 to run back. Subtracting from the present impulse
        // keeps what was gathered before.
        ball->SetLinearImpulse(ball->LinearImpulse() - ball->LinearVelocity() * Fix64(2));
      }
    });
  }
  OpenPoolEngine engine;
  std::vector<std::string> responses;
};

TEST(PoolEngineTest, LayersPairsAndPairTable) {
  OpenPoolEngine engine;
  EXPECT_EQ(engine.LayerNames(), (std::vector<std::string>{"Ball", "Cushion", "Pocket", "Item"}));
  EXPECT_TRUE(engine.IsLayerUpdatable(0));
  EXPECT_FALSE(engine.IsLayerUpdatable(1));
  EXPECT_FALSE(engine.IsLayerUpdatable(2));
  EXPECT_FALSE(engine.IsLayerUpdatable(3));
  // Each pair of layers is held once, from the ball's side. The other rows are empty, so two
  // cushions, or a cushion and a pocket, are not paired.
  EXPECT_EQ(engine.layerColliMatrix[0], (std::vector<int>{0, 1, 2, 3}));
  for (std::size_t i = 1; i < 4; ++i) EXPECT_TRUE(engine.layerColliMatrix[i].empty());
  // Fifteen is 5 * 6 / 2, more than the 4 * 5 / 2 = 10 unordered pairs that four layers can form.
  EXPECT_EQ(engine.chkColliTable.size(), 15u);
  // The four pairs use the slots 0, 1, 3 and 6.
  const int slots[] = {PoolEngine::GetRpSetId(0, 0), PoolEngine::GetRpSetId(0, 1), PoolEngine::GetRpSetId(0, 2),
                       PoolEngine::GetRpSetId(0, 3)};
  // The slots fit a triangular numbering in which the pair of layer 0 and layer b takes b * (b +
  // 1) / 2, for example 3 * 4 / 2 = 6 for the last one.
  EXPECT_EQ(std::vector<int>(std::begin(slots), std::end(slots)), (std::vector<int>{0, 1, 3, 6}));
  // With 32 fractional bits this is about 0.01667, so a speed of 600 covers 10.002 units in a
  // step. The contact times expected further down depend on it.
  EXPECT_EQ(engine.DeltaTime().RawValue(), 0x0000000004447C30LL);
  int updatable = 0;
  for (const auto& layer : engine.GetUpdatableLayers()) {
    // Comparing addresses shows that the range hands out the engine's own layer and not a copy of
    // it.
    EXPECT_EQ(&layer, &engine.layers[0]);
    ++updatable;
  }
  EXPECT_EQ(updatable, 1);
}

// A body that is no ball, cushion or pocket but does implement the trigger interface, which earns
// it a place in the "Item" layer.
struct TriggerItem : IPhysicsObject, ITriggerObject {
  FixRegion3 box;
  const IFixAABB3* Bound() const override { return &box; }
  bool IsTrigger() const override { return true; }
  int ColliIndex() const override { return 0; }
  void SetColliIndex(int) override {}
  bool IsKinematic() const override { return true; }
  bool IsCollidedWith(IPhysicsObject*, bool) override { return false; }
  bool IsCollidedWith(IPhysicsObject*, Fix64&, Fix64Vec3&, bool) override { return false; }
  bool Enable() const override { return true; }
  void SetEnable(bool) override {}
  void UpdateBounding() override {}
  void OnPoolTriggerEnter(IPhysicsObject*) override {}
};

// A body of none of the accepted kinds. It differs from the trigger item by lacking the trigger
// interface and by answering false to IsTrigger.
struct PlainItem : IPhysicsObject {
  FixRegion3 box;
  const IFixAABB3* Bound() const override { return &box; }
  bool IsTrigger() const override { return false; }
  int ColliIndex() const override { return 0; }
  void SetColliIndex(int) override {}
  bool IsKinematic() const override { return true; }
  bool IsCollidedWith(IPhysicsObject*, bool) override { return false; }
  bool IsCollidedWith(IPhysicsObject*, Fix64&, Fix64Vec3&, bool) override { return false; }
};

TEST(PoolEngineTest, ItemKindsChooseTheLayer) {
  PoolEngine engine;
  TestBall ball(1, V(0, 0));
  TestWall wall(0, Fix64(5));
  TestPocket pocket(0, V(5, 5), Fix64(1));
  TriggerItem trigger;
  PlainItem plain;
  EXPECT_EQ(engine.GetLayerId(&ball), 0);
  EXPECT_EQ(engine.GetLayerId(&wall), 1);
  EXPECT_EQ(engine.GetLayerId(&pocket), 2);
  EXPECT_EQ(engine.GetLayerId(&trigger), 3);
  EXPECT_EQ(engine.GetLayerId("Pocket"), 2);
  // The casts give both list entries one common type, without which the loop's list could not be
  // deduced. Null and an unknown kind end in the same exception.
  for (IPhysicsObject* bad : {static_cast<IPhysicsObject*>(&plain), static_cast<IPhysicsObject*>(nullptr)}) {
    try {
      engine.GetLayerId(bad);
      ADD_FAILURE();
    } catch (const Orvane::ArgumentException& e) {
      EXPECT_EQ(e.Message(), "Is illegal physics item.");
    }
  }
  // Unlike the layer lookup, adding or removing null does not throw; it reports that nothing
  // changed.
  EXPECT_FALSE(engine.AddItem(nullptr));
  EXPECT_FALSE(engine.RemoveItem(nullptr));
  EXPECT_TRUE(engine.AddItem(&trigger));
  EXPECT_EQ(engine.GetLayerContainers(3).size(), 1u);
}

// Each body answers exactly its own kind accessor with itself (the same
// address the run-time cast gives), every other one with null.
TEST(PoolEngineTest, KindAccessorsAnswerAsTheCastDoes) {
  TestBall ball(1, V(0, 0));
  TestWall wall(0, Fix64(5));
  TestPocket pocket(0, V(5, 5), Fix64(1));
  TriggerItem trigger;
  PlainItem plain;
  const struct {
    const char* name;
    IPhysicsObject* item;
  } cases[] = {{"ball", &ball}, {"cushion", &wall}, {"pocket", &pocket}, {"trigger", &trigger}, {"plain", &plain}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Going through a pointer to const selects the const overloads, so both sets of accessors are
    // compared with the cast.
    const IPhysicsObject* constItem = c.item;
    EXPECT_EQ(c.item->AsBall(), dynamic_cast<IBall*>(c.item));
    EXPECT_EQ(c.item->AsCushion(), dynamic_cast<ICushion*>(c.item));
    EXPECT_EQ(c.item->AsPocket(), dynamic_cast<IPocket*>(c.item));
    EXPECT_EQ(constItem->AsBall(), dynamic_cast<const IBall*>(constItem));
    EXPECT_EQ(constItem->AsCushion(), dynamic_cast<const ICushion*>(constItem));
    EXPECT_EQ(constItem->AsPocket(), dynamic_cast<const IPocket*>(constItem));
    EXPECT_EQ(Orvane::PoolPhysics::ItemAs<IBall>(c.item), dynamic_cast<IBall*>(c.item));
    EXPECT_EQ(Orvane::PoolPhysics::ItemAs<ITriggerObject>(c.item), dynamic_cast<ITriggerObject*>(c.item));
    EXPECT_EQ(Orvane::PoolPhysics::ItemAs<ICushion>(constItem), dynamic_cast<const ICushion*>(constItem));
    EXPECT_EQ(Orvane::PoolPhysics::ItemAs<IPocket>(constItem), dynamic_cast<const IPocket*>(constItem));
    EXPECT_EQ(Orvane::PoolPhysics::ItemAs<ITriggerObject>(constItem), dynamic_cast<const ITriggerObject*>(constItem));
  }
  // The null needs a pointer type here, as a bare nullptr would not say which of the const and
  // non-const forms is meant.
  EXPECT_EQ(Orvane::PoolPhysics::ItemAs<IBall>(static_cast<IPhysicsObject*>(nullptr)), nullptr);
  EXPECT_EQ(Orvane::PoolPhysics::ItemAs<IBall>(static_cast<const IPhysicsObject*>(nullptr)), nullptr);
}

TEST_F(PoolEngineFixture, SequenceRemovalReportsAnyRemoval) {
  TestBall a(1, V(0, 0)), b(2, V(3, 0)), c(3, V(6, 0));
  engine.AddItem(std::vector<TestBall*>{&c});
  // Only c is in the engine. One removal is enough for true, and the two absent balls do not spoil
  // the result; the repeated call finds none of the three.
  EXPECT_TRUE(engine.RemoveItem(std::vector<TestBall*>{&a, &b, &c}));
  EXPECT_FALSE(engine.RemoveItem(std::vector<TestBall*>{&a, &b, &c}));
}

TEST_F(PoolEngineFixture, BallsEnumerateTheBallLayerInSortedOrder) {
  TestBall b3(3, V(0, 0)), b1(1, V(3, 0)), b2(2, V(6, 0));
  TestWall wall(0, Fix64(10));
  engine.AddItem(std::vector<IPhysicsObject*>{&b3, &wall, &b1, &b2});
  // The rule arrives after the bodies, which went in as 3, 1, 2, so setting it has to reorder the
  // layer for the check below to hold.
  Finish();
  std::vector<IBall*> balls(engine.Balls().begin(), engine.Balls().end());
  EXPECT_EQ(balls, (std::vector<IBall*>{&b1, &b2, &b3}));
  std::vector<ICushion*> cushions(engine.Cushions().begin(), engine.Cushions().end());
  EXPECT_EQ(cushions, (std::vector<ICushion*>{&wall}));
  EXPECT_TRUE(engine.Pockets().begin() == engine.Pockets().end());
  // A ball that sorts equal to a present one is refused.
  TestBall twin(2, V(9, 0));
  // The twin is another object at another place, but it has the kind and index of b2, so the rule
  // returns zero for the two.
  EXPECT_FALSE(engine.AddItem(&twin));
  engine.Release();
  // After the release the view reports itself as null, yet it can still be iterated and yields
  // nothing.
  EXPECT_TRUE(engine.Balls().IsNull());
  EXPECT_TRUE(engine.Balls().begin() == engine.Balls().end());
}

TEST_F(PoolEngineFixture, ABallKeepsItsEarlierBallContactOverALaterCushion) {
  // Ball 0 reaches ball 1 at about 0.4 of the step and the cushion at 0.6.
  TestBall a(0, V(0, 0), Fix64Vec3(kFast, Fix64(0), Fix64(0)));
  TestBall b(1, V(5.0f, 0));
  TestWall wall(0, Fix64(6.5f));
  engine.AddItem(std::vector<IPhysicsObject*>{&a, &b, &wall});
  Finish();
  engine.PushOneFrame();
  EXPECT_EQ(Contacts(engine), (std::vector<std::string>{"ball0-ball1"}));
  // This is 0.39992 of the step. Over 10.002 units of travel that is 4 units, which leaves the two
  // centres 1 unit apart when the balls touch.
  EXPECT_EQ(engine.Collisions()[0]->timeFactor.RawValue(), 0x0000000066612891LL);
}

TEST_F(PoolEngineFixture, TwoBallsReachingOneCushionBothKeepTheirContacts) {
  TestBall a(0, V(0, 0), Fix64Vec3(kFast, Fix64(0), Fix64(0)));
  TestBall b(1, V(3, 5), Fix64Vec3(kFast, Fix64(0), Fix64(0)));
  TestWall wall(0, Fix64(8));
  engine.AddItem(std::vector<IPhysicsObject*>{&a, &b, &wall});
  Finish();
  engine.PushOneFrame();
  // Ball 1 starts 3 units closer and arrives first, but the list follows the order of the balls,
  // not the contact times. Sharing a cushion does not make the two contacts compete, since a
  // cushion does not move.
  EXPECT_EQ(Contacts(engine), (std::vector<std::string>{"ball0-cushion0", "ball1-cushion0"}));
  EXPECT_NE(engine.Collisions()[0]->timeFactor, engine.Collisions()[1]->timeFactor);
  EXPECT_EQ(responses, (std::vector<std::string>{"ball0-cushion0", "ball1-cushion0"}));
}

TEST_F(PoolEngineFixture, ContactsAreGroupedByLayerPairInDetectionOrder) {
  TestBall a(0, V(0, 0), Fix64Vec3(kFast, Fix64(0), Fix64(0)));
  TestBall b(1, V(5, 0));
  TestBall c(2, V(0, 10), Fix64Vec3(kFast, Fix64(0), Fix64(0)));
  TestBall d(3, V(0, -10), Fix64Vec3(kFast, Fix64(0), Fix64(0)));
  TestWall wall(0, Fix64(7));
  TestPocket pocket(0, V(5, -10), Fix64(1));
  engine.AddItem(std::vector<IPhysicsObject*>{&pocket, &d, &wall, &c, &b, &a});
  Finish();
  engine.PushOneFrame();
  // Each moving ball meets its own kind of partner: ball 0 stops at ball 1 before the cushion at
  // 7, ball 2 has a free path to the cushion, and ball 3 meets the pocket first. The groups come
  // out as ball, cushion, pocket although the bodies were added in another order.
  EXPECT_EQ(Contacts(engine), (std::vector<std::string>{"ball0-ball1", "ball2-cushion0", "ball3-pocket0"}));
}

TEST_F(PoolEngineFixture, SimultaneousCushionContactsGoToTheLowerIndex) {
  TestBall a(0, V(0, 0), Fix64Vec3(kFast, Fix64(0), Fix64(0)));
  TestWall high(5, Fix64(7));
  TestWall low(2, Fix64(7));
  engine.AddItem(std::vector<IPhysicsObject*>{&a, &high, &low});
  Finish();
  engine.PushOneFrame();
  // Both walls stand at x = 7, so the contact times are equal and the sorting rule decides: index
  // 2 is ahead of 5, even though 5 was added first.
  EXPECT_EQ(Contacts(engine), (std::vector<std::string>{"ball0-cushion2"}));
}

TEST_F(PoolEngineFixture, APottedBallIsReportedAtItsContactAndLeavesAtTheNextStep) {
  TestBall a(0, V(0, 0), Fix64Vec3(kFast, Fix64(0), Fix64(0)));
  TestBall still(1, V(0, 5));
  TestPocket pocket(3, V(5, 0), Fix64(1));
  engine.AddItem(std::vector<IPhysicsObject*>{&a, &still, &pocket});
  Finish();
  std::vector<std::string> events;
  engine.SetOnPot([&events](IBall* ball, IPocket* p) { events.push_back("pot " + Name(ball) + " " + Name(p)); });
  engine.WaitForColliding.Add(&events, [&events](IPhysicsObject*, IPhysicsObject*, Fix64&, Fix64Vec3&) {
    events.push_back("after-solve hook");
  });
  engine.WaitForObjectRemoved.Add(&events,
                                  [&events](IPhysicsObject* item) { events.push_back("removed " + Name(item)); });

  engine.PushOneFrame();
  // The response marks the ball as potted while the contact is solved, and the pot check runs
  // after that. It is the first handler of WaitForColliding, so the pot is reported before the
  // test's own hook.
  EXPECT_EQ(events, (std::vector<std::string>{"pot ball0 pocket3", "after-solve hook"}));
  EXPECT_TRUE(a.IsPotted());
  // The potted ball is still in its layer after this step, so handlers can use it until the next
  // step takes it out.
  EXPECT_EQ(engine.GetLayerContainers(0).size(), 2u);

  events.clear();
  engine.PushOneFrame();
  EXPECT_EQ(events, (std::vector<std::string>{"removed ball0"}));
  std::vector<IBall*> balls(engine.Balls().begin(), engine.Balls().end());
  EXPECT_EQ(balls, (std::vector<IBall*>{&still}));
  EXPECT_TRUE(engine.SpatialGrid().CheckData());
  // The grid must lose the ball together with the layer, or later searches would still find it.
  EXPECT_EQ(engine.SpatialGrid().GetLayer(0)->ItemCount(), 1);
}

TEST(PoolEngineTest, CheckPotTakesEitherOrderButOnlyAPottedBall) {
  OpenPoolEngine engine;
  TestBall ball(4, V(0, 0));
  TestPocket pocket(1, V(0, 0), Fix64(1));
  TestWall wall(0, Fix64(3));
  std::vector<std::pair<IBall*, IPocket*>> pots;
  engine.SetOnPot([&pots](IBall* b, IPocket* p) { pots.emplace_back(b, p); });
  Fix64 t = Fix64::One;
  Fix64Vec3 n = Fix64Vec3::Ones;
  engine.CheckPot(&ball, &pocket, t, n);
  // Touching a pocket is not enough: until the ball is marked as potted, no event is raised.
  EXPECT_TRUE(pots.empty());
  ball.Potted(true);
  engine.CheckPot(&pocket, &ball, t, n);
  engine.CheckPot(&ball, &pocket, t, n);
  engine.CheckPot(&ball, &wall, t, n);
  const std::pair<IBall*, IPocket*> expected(&ball, &pocket);
  // Of the three calls after the marking, the two with the pocket raise an event, and the ball
  // comes first in both even when the pocket was passed first. The wall raises none.
  EXPECT_EQ(pots, (std::vector<std::pair<IBall*, IPocket*>>{expected, expected}));
}

TEST_F(PoolEngineFixture, WithoutAResponseContactsAreFoundButBallsDoNotReact) {
  TestBall a(0, V(0, 0), Fix64Vec3(kFast, Fix64(0), Fix64(0)));
  TestWall wall(0, Fix64(7));
  engine.AddItem(std::vector<IPhysicsObject*>{&a, &wall});
  // Only the rule is set here, not the response that Finish would add.
  engine.SetSortingRule(SortingRule);
  int hooks = 0;
  // The address of the counter serves as the key under which the handler is registered.
  engine.OnColliding.Add(&hooks, [&hooks](IPhysicsObject*, IPhysicsObject*, Fix64&, Fix64Vec3&) { ++hooks; });
  engine.PushOneFrame();
  EXPECT_EQ(Contacts(engine), (std::vector<std::string>{"ball0-cushion0"}));
  EXPECT_EQ(hooks, 1);
  EXPECT_EQ(a.LinearVelocity(), Fix64Vec3(kFast, Fix64(0), Fix64(0)));
  // The ball travels the full 10.002 units, past the wall at 7, since finding a contact does not
  // by itself shorten or turn its path.
  EXPECT_EQ(a.Position().x, kFast * Fix64::FromRaw(0x0000000004447C30LL));
}

TEST_F(PoolEngineFixture, TheStepCallsEachBallOnceAndReplacementsTakeOver) {
  TestBall a(0, V(0, 0)), b(1, V(3, 0));
  engine.AddItem(std::vector<IPhysicsObject*>{&a, &b});
  Finish();
  engine.PushOneFrame();
  EXPECT_EQ(a.integrations, 1);
  EXPECT_EQ(b.summaries, 1);
  std::vector<std::string> stages;
  engine.SetOnVelocityIntegrating([&stages] { stages.push_back("integrate"); });
  engine.SetOnCollisionsDetecting([&stages] { stages.push_back("detect"); });
  engine.SetOnCollisionsSolving([&stages] { stages.push_back("solve"); });
  engine.SetOnFrameSummarizing([&stages] { stages.push_back("summarize"); });
  EXPECT_TRUE(engine.PushOneFrame());
  EXPECT_EQ(stages, (std::vector<std::string>{"integrate", "detect", "solve", "summarize"}));
  // The counters still stand at 1 after the second step, so a replacement runs instead of the
  // built-in stage and not in addition to it.
  EXPECT_EQ(a.integrations, 1);
  EXPECT_EQ(b.summaries, 1);
}

TEST_F(PoolEngineFixture, AdapterFindsTheBodiesUnderABallsBox) {
  TestBall a(0, V(0, 0)), near(1, V(1.2f, 0)), far(2, V(15, 15));
  TestWall wall(0, Fix64(1));
  engine.AddItem(std::vector<IPhysicsObject*>{&a, &near, &far, &wall});
  Finish();
  auto* adapter = engine.SpatialHashAdapter();
  ASSERT_NE(adapter, nullptr);
  // Asking again returns the same adapter rather than a new one.
  EXPECT_EQ(adapter, engine.SpatialHashAdapter());
  VornTool::Collections::InsertionOrderedSet<IPhysicsObject*> found;
  adapter->GetInsertTestList(&a, found);
  std::vector<IPhysicsObject*> list(found.begin(), found.end());
  // The ball that asks is part of its own result, so a caller must pass over it.
  EXPECT_EQ(list, (std::vector<IPhysicsObject*>{&a, &near, &wall}));
  EXPECT_FALSE(found.Contains(&far));

  // Re-linking one body moves it to its new cells.
  far.SetPosition(V(0.5f, 0.5f));
  // This renews the box only. The grid still has the ball in its old cells, which is why the first
  // search below misses it.
  far.RefreshAABB();
  std::vector<IPhysicsObject*> before;
  adapter->GetInsertTestList(&a, before);
  EXPECT_EQ(std::count(before.begin(), before.end(), &far), 0);
  adapter->RefreshIdsOfObjectWithoutBucket(&far);
  std::vector<IPhysicsObject*> after;
  adapter->GetInsertTestList(&a, after, SortingRule);
  // With the rule passed in, the result is sorted: the re-linked body is ball 2 and so stands
  // before the wall, not at the end.
  EXPECT_EQ(after, (std::vector<IPhysicsObject*>{&a, &near, &far, &wall}));
}

TEST(PhysicsObjectTest, TwoSidedPairTest) {
  TestBall ball(0, V(0, 0), Fix64Vec3(kFast, Fix64(0), Fix64(0)));
  // No engine runs in this test, so the ball is integrated by hand with the engine's step length
  // to give it a path towards the wall.
  ball.VelocityIntegration(Fix64::FromRaw(0x0000000004447C30LL));
  TestWall wall(0, Fix64(7));
  Fix64 t = Fix64::One;
  Fix64Vec3 n = Fix64Vec3::Ones;
  EXPECT_FALSE(ball.IsCollidedWith(&ball, t, n, true));
  EXPECT_FALSE(ball.IsCollidedWith(nullptr, t, n, true));
  EXPECT_FALSE(ball.IsCollidedWith(nullptr, true));
  // The ball cannot decide a cushion: without inversion there is no contact.
  EXPECT_FALSE(ball.IsCollidedWith(&wall, t, n, false));
  // The calls with the ball itself and with null came before this check too, so none of the
  // refused calls wrote to the normal or negated it.
  EXPECT_EQ(n, Fix64Vec3::Ones);
  // With inversion the wall decides and its normal comes back negated.
  EXPECT_TRUE(ball.IsCollidedWith(&wall, t, n, true));
  EXPECT_EQ(n, Fix64Vec3(Fix64(-1), Fix64(0), Fix64(0)));
  EXPECT_LT(t, Fix64::One);
  EXPECT_TRUE(ball.IsCollidedWith(&wall, true));
  // A sleeping ball is never caught, and the normal is negated all the same.
  ball.SetState(BallState::Sleep);
  t = Fix64::One;
  n = Fix64Vec3::Ones;
  EXPECT_FALSE(ball.IsCollidedWith(&wall, t, n, true));
  // The normal started as ones, so the wall wrote its own before the answer turned out false. A
  // caller may therefore use the normal only after a true result; the time is left at one.
  EXPECT_EQ(n, Fix64Vec3(Fix64(-1), Fix64(0), Fix64(0)));
  EXPECT_EQ(t, Fix64::One);
  // The base collision index is stored by SetColliIndex.
  wall.SetColliIndex(9);
  // The test wall goes on answering with the index it was built with.
  EXPECT_EQ(wall.ColliIndex(), 0);
  EXPECT_FALSE(wall.IsTrigger());
  EXPECT_EQ(ball.Bound(), ball.GetBound());
}

// A modifier that records what it sees and how often it is installed.
class RecordingCushionModifier : public BallCushionModifier {
 public:
  ~RecordingCushionModifier() override = default;
  void OnCollidingModifier(IBall* main, ICushion* vice, Fix64Vec3& normal) override {
    seen.push_back("before " + Name(main) + "-" + Name(vice));
    // This direction differs from the wall's own normal along x, so finding it again in the later
    // hook proves that the change was carried through the response.
    normal = Fix64Vec3::UnitZ;
  }
  void WaitForCollidingModifier(IBall* main, ICushion* vice, Fix64Vec3& normal) override {
    seen.push_back("after " + Name(main) + "-" + Name(vice) + " " + normal.ToString());
  }
  std::vector<std::string> seen;
  int installs = 0;
  int uninstalls = 0;

 protected:
  bool OnInstall(PoolEngine* engine) override {
    ++installs;
    return CollisionModifier::OnInstall(engine);
  }
  void OnUninstall(PoolEngine* engine) override {
    ++uninstalls;
    CollisionModifier::OnUninstall(engine);
  }
};

TEST(ModifierTest, InstallAndUninstall) {
  PoolEngine first;
  PoolEngine second;
  RecordingCushionModifier modifier;
  EXPECT_TRUE(modifier.Enabled());
  EXPECT_EQ(modifier.Engine(), nullptr);
  // Without an engine this does nothing, and the uninstall step is not reached.
  modifier.Uninstall();
  EXPECT_EQ(modifier.uninstalls, 0);
  EXPECT_FALSE(modifier.Install(nullptr));
  EXPECT_TRUE(modifier.Install(&first));
  // Null is refused even while installed, and the present engine is kept.
  EXPECT_FALSE(modifier.Install(nullptr));
  EXPECT_EQ(modifier.Engine(), &first);
  EXPECT_TRUE(modifier.Install(&first));
  // Null and a repeated install on the same engine stop before the install step, so its handlers
  // are not added twice.
  EXPECT_EQ(modifier.installs, 1);
  EXPECT_EQ(first.OnColliding.Count(), 1u);
  EXPECT_EQ(first.WaitForColliding.Count(), 2u);  // the pot check comes first
  EXPECT_TRUE(modifier.Install(&second));
  // Moving to another engine first uninstalls from the old one, so a modifier serves one engine at
  // a time.
  EXPECT_EQ(modifier.uninstalls, 1);
  EXPECT_EQ(first.OnColliding.Count(), 0u);
  EXPECT_EQ(second.OnColliding.Count(), 1u);
  const Orvane::PoolPhysics::IPoolModifier& asPool = modifier;
  EXPECT_EQ(asPool.Engine(), &second);
  modifier.Uninstall();
  EXPECT_EQ(modifier.Engine(), nullptr);
  EXPECT_EQ(second.OnColliding.Count(), 0u);
  // The handler that remains is the engine's own pot check.
  EXPECT_EQ(second.WaitForColliding.Count(), 1u);
  modifier.SetEnabled(false);
  EXPECT_FALSE(modifier.Enabled());
}

TEST_F(PoolEngineFixture, TypedModifiersSeeOnlyTheirKindsInOrder) {
  TestBall a(0, V(0, 0), Fix64Vec3(kFast, Fix64(0), Fix64(0)));
  TestBall b(1, V(0, 5), Fix64Vec3(kFast, Fix64(0), Fix64(0)));
  TestBall c(2, V(5, 5));
  TestWall wall(0, Fix64(7));
  engine.AddItem(std::vector<IPhysicsObject*>{&a, &b, &c, &wall});
  Finish();
  RecordingCushionModifier modifier;
  modifier.Install(&engine);
  engine.PushOneFrame();
  // The ball-ball contact of b reaches neither hook; the normal changed
  // before the response reaches the after-solve hook.
  EXPECT_EQ(Contacts(engine), (std::vector<std::string>{"ball1-ball2", "ball0-cushion0"}));
  EXPECT_EQ(modifier.seen, (std::vector<std::string>{"before ball0-cushion0", "after ball0-cushion0 (0, 0, 1)"}));
  // A pair with the kinds the other way round reaches neither typed hook.
  Fix64 t = Fix64::One;
  Fix64Vec3 n = Fix64Vec3::Ones;
  // The typed three-argument methods hide the base's four-argument methods of the same name, so
  // these can be called only through a reference to the base.
  CollisionModifier& untyped = modifier;
  untyped.OnCollidingModifier(&wall, &a, t, n);
  untyped.WaitForCollidingModifier(&wall, &a, t, n);
  EXPECT_EQ(modifier.seen.size(), 2u);
  modifier.Uninstall();
}

TEST(ModifierTest, DestroyingAnInstalledModifierRemovesItsHandlers) {
  PoolEngine engine;
  {
    struct Quiet : BallBallModifier {
      void OnCollidingModifier(IBall*, IBall*, Fix64Vec3&) override {}
      void WaitForCollidingModifier(IBall*, IBall*, Fix64Vec3&) override {}
    } modifier;
    modifier.Install(&engine);
    EXPECT_EQ(engine.OnColliding.Count(), 1u);
  }
  // The inner scope ends the modifier's life before the engine's. Had its handlers stayed, the
  // engine would later call into a destroyed object.
  EXPECT_EQ(engine.OnColliding.Count(), 0u);
  EXPECT_EQ(engine.WaitForColliding.Count(), 1u);
}

TEST(ModifierTest, PocketModifierSeesBallPocketContacts) {
  PoolEngine engine;
  // This test does without the fixture, so it sets the region itself; there is no sorting rule and
  // no response either.
  engine.SetSpatialHashRegion(Fix64Vec3(-20.0f, 0.0f, -20.0f), Fix64Vec3(40.0f, 0.0f, 20.0f), Fix64(2.5f));
  TestBall a(0, V(0, 0), Fix64Vec3(kFast, Fix64(0), Fix64(0)));
  TestPocket pocket(0, V(5, 0), Fix64(1));
  engine.AddItem(std::vector<IPhysicsObject*>{&a, &pocket});
  struct Counter : BallPocketModifier {
    void OnCollidingModifier(IBall*, IPocket*, Fix64Vec3&) override { ++before; }
    void WaitForCollidingModifier(IBall*, IPocket*, Fix64Vec3&) override { ++after; }
    int before = 0;
    int after = 0;
  } counter;
  counter.Install(&engine);
  engine.PushOneFrame();
  // Both hooks run once for the contact even though no response is set and the ball is not marked
  // as potted.
  EXPECT_EQ(counter.before, 1);
  EXPECT_EQ(counter.after, 1);
  counter.Uninstall();
}

TEST(PoolEngineTest, TheSameTableGivesTheSameBitsWhateverTheAddresses) {
  // The two tables hold their bodies at different addresses (made in the
  // opposite order); no order of the engine may depend on them.
  PoolTest::BoxTable first(false);
  PoolTest::BoxTable second(true);
  int contacts = 0;
  int pots = 0;
  // Only the first table gets a handler. It just counts, so it cannot make the two tables differ.
  first.engine.SetOnPot([&pots](IBall*, IPocket*) { ++pots; });
  for (int step = 0; step < 600; ++step) {
    first.engine.PushOneFrame();
    second.engine.PushOneFrame();
    contacts += static_cast<int>(first.engine.Collisions().size());
    // The sizes are compared before the bodies, and an assertion ends the test at the first
    // difference, so the printed step is the one where the tables parted.
    ASSERT_EQ(first.engine.Collisions().size(), second.engine.Collisions().size()) << step;
    for (std::size_t i = 0; i < first.balls.size(); ++i) {
      const TestBall& a = *first.balls[i];
      const TestBall& b = *second.balls[i];
      ASSERT_EQ(a.Position(), b.Position()) << "step " << step << " ball " << i;
      ASSERT_EQ(a.LinearVelocity(), b.LinearVelocity()) << "step " << step << " ball " << i;
      ASSERT_EQ(a.DynamicState(), b.DynamicState()) << "step " << step << " ball " << i;
    }
  }
  // Two idle tables would agree as well, so the run must have had many contacts and at least one
  // pot for the comparison to mean something.
  EXPECT_GT(contacts, 100);
  EXPECT_GT(pots, 0);
}

TEST(PoolEngineTest, MirrorEngineIsAPoolEngine) {
  Orvane::PoolPhysics::MirrorPoolEngine mirror;
  // A new mirror engine has no source balls yet, but it already has the four layers of the pool
  // engine.
  EXPECT_TRUE(mirror.SourceBalls().empty());
  EXPECT_EQ(mirror.LayerNames().size(), 4u);
}

}  // namespace
