// The table simulator of a scene: wake-up and start-up on a table scene, the
// sorting rule, the fixed step and pausing, the registration forms, the
// scripted break's switch and the collision callbacks.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SimulatorTableFixture.h"
#include "engine/SceneObject.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Ball.h"
#include "poolphysics/Cushion.h"
#include "poolphysics/IBallDropService.h"
#include "poolphysics/ITableBodyRemovalService.h"
#include "poolphysics/ITableSimulatorService.h"
#include "poolphysics/PhysicsObjectRemover.h"
#include "poolphysics/Pocket.h"
#include "simulator/FakeBreaking.h"
#include "simulator/MirrorPool.h"
#include "simulator/PhysicsSimulator.h"

namespace {

using namespace SimTest;
using Orvane::PoolPhysics::FakeBreaking;
using Orvane::PoolPhysics::IBallDropService;
using Orvane::PoolPhysics::IPoolFakeBreaker;
using Orvane::PoolPhysics::ITableBodyRemovalService;
using Orvane::PoolPhysics::ITableSimulatorService;
using Orvane::PoolPhysics::MirrorPool;
using Orvane::PoolPhysics::PhysicsObjectRemover;

// A table item of no kind the table knows.
class OtherItem : public IPhysicsObject {
 public:
  // The index is given so that the tests can tie or beat a real body's index and show that the
  // kind decides first. Both collision tests answer false and the bound is null, so this item
  // suits calls that sort or register bodies and not one that would step it.
  explicit OtherItem(int index) : index_(index) {}
  int ColliIndex() const override { return index_; }
  void SetColliIndex(int value) override { index_ = value; }
  bool IsKinematic() const override { return true; }
  bool IsCollidedWith(IPhysicsObject*, bool) override { return false; }
  bool IsCollidedWith(IPhysicsObject*, Fix64&, Fix64Vec3&, bool) override { return false; }
  const FixedMath::Region3::IFixAABB3* Bound() const override { return nullptr; }
  bool IsTrigger() const override { return false; }

 private:
  int index_;
};

// Null entries are skipped, so the result is the number of bodies held and not the number of slots
// in the view.
template <class T>
int CountIn(const T& view) {
  int n = 0;
  for (auto* item : view) n += item != nullptr ? 1 : 0;
  return n;
}

// Two balls whose bounds span x from -10 to 8 (and nothing else).
TableLayout TwoBallLayout() {
  // With a ball radius of 0.5 the centres give the span: -9.5 - 0.5 = -10 and 7.5 + 0.5 = 8. There
  // are no cushions or pockets, so the balls alone make the hull. The larger x comes first, so the
  // minimum cannot be taken from the first ball.
  TableLayout layout;
  layout.name = "two";
  layout.balls.push_back({3, Engine::Vector3(7.5f, 0.0f, 0.0f)});
  layout.balls.push_back({1, Engine::Vector3(-9.5f, 0.0f, 0.0f)});
  return layout;
}

// ---- wake-up and start-up ---------------------------------------------------------

class SimulatorStartUp : public SimulatorTable {};

TEST_F(SimulatorStartUp, TheHullIsCutIntoThirdsAndWidenedIntoTheGrid) {
  Load(TwoBallLayout());
  // The hull is 18 wide, so a third is 6: the cuts fall at -10 + 6 = -4 and -10 + 12 = 2.
  EXPECT_EQ(Sim().TableX1(), Fix64(-4));
  EXPECT_EQ(Sim().TableX2(), Fix64(2));
  const auto& grid = Sim().Engine().SpatialGrid();
  // Hull (-10, -0.5, -0.5) to (8, 0.5, 0.5); 8R beyond it, 2R back in z.
  EXPECT_EQ(grid.MinXZ().x, Fix64(-14));
  // With R = 0.5 the margin 8R is 4 and the shift 2R is 1: in x, -10 - 4 = -14; in z, -0.5 - 4 - 1
  // = -5.5.
  EXPECT_EQ(grid.MinXZ().z, Fix64(-5.5f));
  EXPECT_EQ(grid.CellXZ().x, Raw(0x0000000280000000));
  // The width is 18 + 4 + 4 = 26, and 26 / 2.5 = 10.4 needs an eleventh column to cover the rest.
  EXPECT_EQ(grid.Cols(), 11);  // 26 / 2.5, rounded up
  EXPECT_EQ(grid.Rows(), 4);   // 8 / 2.5, rounded up
}

TEST_F(SimulatorStartUp, TheSceneBallsAreRegisteredSortedAndEverythingJoinsTheEngine) {
  // Every list is reversed before the load, so the ascending order checked below can come only
  // from the simulator's sorting and not from the order in which the objects were built.
  TableLayout layout = StandardLayout();
  std::reverse(layout.balls.begin(), layout.balls.end());
  std::reverse(layout.cushions.begin(), layout.cushions.end());
  std::reverse(layout.pockets.begin(), layout.pockets.end());
  Load(layout);
  ASSERT_EQ(Sim().GetBalls().size(), 16u);
  ASSERT_EQ(Sim().GetCushions().size(), 6u);
  ASSERT_EQ(Sim().GetPockets().size(), 6u);
  // Ids run from 0 to 15 without a gap, so on a full table a ball's place in the sorted list
  // equals its id. Later tests index the list by id on the same ground.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(Sim().GetBalls()[static_cast<std::size_t>(i)]->BallID(), i);
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(Sim().GetCushions()[static_cast<std::size_t>(i)]->ColliIndex(), i);
    EXPECT_EQ(Sim().GetPockets()[static_cast<std::size_t>(i)]->ColliIndex(), i);
  }
  EXPECT_EQ(CountIn(Sim().Engine().Balls()), 16);
  EXPECT_EQ(CountIn(Sim().Engine().Cushions()), 6);
  EXPECT_EQ(CountIn(Sim().Engine().Pockets()), 6);
  // The engine's layers follow the sorting rule.
  int expected = 0;
  // The entries are read without a null test, so this relies on a freshly filled layer having no
  // empty slots; after removals CountIn is the way to look at a layer.
  for (auto* ball : Sim().Engine().Balls()) EXPECT_EQ(ball->ColliIndex(), expected++);
  expected = 0;
  for (auto* pocket : Sim().Engine().Pockets()) EXPECT_EQ(pocket->ColliIndex(), expected++);
  EXPECT_TRUE(Sim().IsAllBallsSleeping());
}

TEST_F(SimulatorStartUp, ASimulatorMadeBeforeTheBallsStillFindsThem) {
  // The fixture hands over only cushions and pockets, so the balls have to be found by the
  // simulator itself. Here none exists yet when the component is added, so a search made at that
  // moment would find nothing.
  Load(StandardLayout(), /*simulatorFirst=*/true);
  EXPECT_EQ(Sim().GetBalls().size(), 16u);
  EXPECT_EQ(CountIn(Sim().Engine().Balls()), 16);
}

TEST_F(SimulatorStartUp, TheScriptedBreakIsArmedAroundBallEight) {
  // This simulator is on no scene object, so the runtime never starts it and it keeps the state
  // its constructor gave it.
  PhysicsSimulator made;
  // Before start-up: a break modifier without a centre ball, on no engine.
  auto* initial = dynamic_cast<FakeBreaking*>(made.FakeBreakModifier());
  ASSERT_NE(initial, nullptr);
  EXPECT_EQ(initial->CenterBallId(), -1);
  EXPECT_EQ(initial->Engine(), nullptr);

  LoadStandard();
  EXPECT_TRUE(Sim().firstCollision());
  auto* breaker = dynamic_cast<FakeBreaking*>(Sim().FakeBreakModifier());
  ASSERT_NE(breaker, nullptr);
  EXPECT_EQ(breaker->CenterBallId(), 8);
  EXPECT_EQ(breaker->Engine(), &Sim().Engine());
  // The switch and the modifier's enabled flag are one state: clearing it through the simulator
  // disables the very modifier fetched above, without replacing it.
  Sim().SetFirstCollision(false);
  EXPECT_FALSE(Sim().firstCollision());
  EXPECT_FALSE(breaker->Enabled());
}

TEST_F(SimulatorStartUp, TheSimulatorIsEveryServiceOfTheBodiesWhileItLives) {
  LoadStandard();
  EXPECT_EQ(ITableSimulatorService::Current(), &Sim());
  EXPECT_EQ(IBallDropService::Current(), &Sim());
  EXPECT_EQ(ITableBodyRemovalService::Current(), &Sim());
  // The destruction is complete only once the frame has ended, hence the step before the services
  // are read again. After that step the fixture's simulator pointer is stale, so Sim() must not be
  // used in the rest of this test.
  Sim().GetSceneObject()->Destroy();
  Step();
  EXPECT_EQ(ITableSimulatorService::Current(), nullptr);
  EXPECT_EQ(IBallDropService::Current(), nullptr);
  EXPECT_EQ(ITableBodyRemovalService::Current(), nullptr);
}

// ---- the sorting rule ----------------------------------------------------------------

TEST(SimulatorSortingRule, ByLayerRankThenByCollisionIndex) {
  // Two separate balls share id 2, so the rule has to give 0 for equal keys and not only for the
  // same object.
  Ball b2;
  b2.SetBallID(2);
  Ball b5;
  b5.SetBallID(5);
  Ball b2again;
  b2again.SetBallID(2);
  Cushion c0({Engine::Vector3(0, 0, 0), Engine::Vector3(1, 0, 0)}, 0);
  Cushion c4({Engine::Vector3(0, 0, 0), Engine::Vector3(1, 0, 0)}, 4);
  Pocket p1(Fix64Vec3::Zeros, 1.0f, 1);
  OtherItem other(0);
  // The ranks run ball, cushion, pocket, then everything else. Rank goes before index: ball 5
  // precedes cushion 0, and the unknown item with index 0 still follows pocket 1. A null shares
  // the last rank with unknown items, so that pair compares as 0. Most pairs are also given the
  // other way round to show that the sign flips.
  const struct {
    IPhysicsObject* lhs;
    IPhysicsObject* rhs;
    int expected;
  } cases[] = {
      {&b2, &b5, -1}, {&b5, &b2, 1},   {&b2, &b2again, 0}, {&b5, &c0, -1},    {&c4, &b2, 1},
      {&c4, &c0, 1},  {&c0, &p1, -1},  {&p1, &c4, 1},      {&other, &p1, 1},  {&p1, &other, -1},
      {nullptr, &b2, 1}, {&b2, nullptr, -1}, {nullptr, nullptr, 0}, {&other, nullptr, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(PhysicsSimulator::SortingRule(c.lhs, c.rhs), c.expected);
}

// ---- the fixed step --------------------------------------------------------------------

class SimulatorSteps : public SimulatorTable {
 protected:
  // The handler is added after the load, which itself runs one frame, so frameEnds is 0 when a
  // test begins and counts just the test's own steps.
  void SetUp() override {
    LoadStandard();
    PhysicsSimulator::OnFrameEnd.Add(this, [this]() { ++frameEnds; });
  }
  // The signal is static and outlives the fixture, while the handler writes to a member of it. It
  // is removed before the base class tears the runtime down, so no later frame can call into a
  // dead fixture.
  void TearDown() override {
    PhysicsSimulator::OnFrameEnd.Remove(this);
    SimulatorTable::TearDown();
  }
  int frameEnds = 0;
};

TEST_F(SimulatorSteps, EachFixedStepIsOneMainTableStepThenTheFrameEndSignal) {
  Ball* cue = BallWithId(0);
  cue->SetLinearVelocity(V(0.0f, 0.0f, 6.0f));
  const Fix64Vec3 start = cue->Position();
  Step(3);
  EXPECT_EQ(frameEnds, 3);
  // Three frames of motion: the ball has moved three frame displacements.
  EXPECT_GT(cue->Position().z, start.z);
  // The step count tells three steps of one frame from a single longer step, which the position
  // alone could not.
  EXPECT_EQ(cue->StepCount(), 3);
}

TEST_F(SimulatorSteps, APausedTableStandsStillAndRaisesNoSignalThenGoesOnFromTheSameState) {
  Ball* cue = BallWithId(0);
  cue->SetLinearVelocity(V(1.0f, 0.0f, 6.0f));
  Step(2);
  const Fix64Vec3 position = cue->Position();
  const Fix64Vec3 velocity = cue->LinearVelocity();
  Sim().SetPaused(true);
  // Five frames of clock time pass while the table is paused. They are not made up later: the
  // single step after the pause brings both counters from 2 to 3, not to 8.
  Step(5);
  EXPECT_EQ(frameEnds, 2);
  EXPECT_EQ(cue->Position(), position);
  EXPECT_EQ(cue->LinearVelocity(), velocity);
  EXPECT_EQ(cue->StepCount(), 2);
  Sim().SetPaused(false);
  Step();
  EXPECT_EQ(frameEnds, 3);
  EXPECT_EQ(cue->StepCount(), 3);
  EXPECT_NE(cue->Position(), position);
}

TEST_F(SimulatorSteps, OneAwakeBallAnywhereMeansTheTableIsNotAsleep) {
  EXPECT_TRUE(Sim().IsAllBallsSleeping());
  // Ball 15 is last in the sorted list, so the check must look through the whole list and cannot
  // stop at the first sleeping ball.
  BallWithId(15)->Wake();
  EXPECT_FALSE(Sim().IsAllBallsSleeping());
  // With no balls registered there is none awake, so the answer is true; a caller waiting for rest
  // does not hang on an empty table.
  PhysicsSimulator empty;
  EXPECT_TRUE(empty.IsAllBallsSleeping());
}

// ---- registration ------------------------------------------------------------------------

class SimulatorRegistration : public SimulatorTable {
 protected:
  // The callbacks are set after the load, so the registrations made at start-up are not recorded
  // and both lists start empty. Each flag is rewritten at every signal and says something only
  // when the item is a ball, since the cast gives null for other bodies.
  void SetUp() override {
    LoadStandard();
    Sim().SetOnAddObject([this](IPhysicsObject* item) {
      added.push_back(item);
      addedWhileListed = Sim().IsRegisteredBall(dynamic_cast<Ball*>(item));
    });
    Sim().SetOnRemoveObject([this](IPhysicsObject* item) {
      removed.push_back(item);
      removedWhileListed = Sim().IsRegisteredBall(dynamic_cast<Ball*>(item));
    });
  }
  std::vector<IPhysicsObject*> added;
  std::vector<IPhysicsObject*> removed;
  // Both flags start as true, the opposite of what the ball test expects, so a callback that never
  // runs makes that test fail.
  bool addedWhileListed = true;
  bool removedWhileListed = true;
};

TEST_F(SimulatorRegistration, ABallIsHeldOnceAndSignalledOnce) {
  Ball* ball = BallWithId(7);
  EXPECT_TRUE(Sim().RemoveBall(ball));
  EXPECT_EQ(removed, std::vector<IPhysicsObject*>{ball});
  EXPECT_FALSE(removedWhileListed);  // signalled after it left the list
  // The engine is checked without a step in between: a removal reaches it at once and does not
  // wait for the next frame.
  EXPECT_EQ(CountIn(Sim().Engine().Balls()), 15);
  EXPECT_FALSE(Sim().RemoveBall(ball));

  EXPECT_TRUE(Sim().AddBall(ball));
  // The second add is refused before any signal, which the single entry in the added list
  // confirms.
  EXPECT_FALSE(Sim().AddBall(ball));
  EXPECT_EQ(added, std::vector<IPhysicsObject*>{ball});
  EXPECT_FALSE(addedWhileListed);  // signalled just before it is stored
  ASSERT_EQ(Sim().GetBalls().size(), 16u);
  EXPECT_EQ(Sim().GetBalls()[7], ball);  // back in its place by id
  EXPECT_EQ(CountIn(Sim().Engine().Balls()), 16);
  EXPECT_FALSE(Sim().AddBall(nullptr));
  EXPECT_FALSE(Sim().RemoveBall(nullptr));
}

TEST_F(SimulatorRegistration, TheObjectFormsSortEachListAndCountWhatTheyStored) {
  Ball* b3 = BallWithId(3);
  Ball* b9 = BallWithId(9);
  Cushion* c2 = Sim().GetCushions()[2];
  Pocket* p4 = Sim().GetPockets()[4];
  OtherItem other(1);
  // Six entries of which four can be stored: the unknown item and the null are passed over without
  // ending the walk, so the bodies after them are still handled. Ball 9 stands before ball 3, so
  // adding them back in this order also needs a sort.
  IPhysicsObject* items[] = {b9, c2, &other, nullptr, p4, b3};
  EXPECT_EQ(Sim().RemoveObject(std::span<IPhysicsObject* const>(items)), 4);
  EXPECT_EQ(Sim().GetBalls().size(), 14u);
  EXPECT_EQ(Sim().GetCushions().size(), 5u);
  EXPECT_EQ(Sim().GetPockets().size(), 5u);
  EXPECT_EQ(CountIn(Sim().Engine().Cushions()), 5);
  EXPECT_FALSE(Sim().RemoveObject(&other));
  EXPECT_FALSE(Sim().RemoveObject(static_cast<IPhysicsObject*>(nullptr)));

  EXPECT_EQ(Sim().AddObject(std::span<IPhysicsObject* const>(items)), 4);
  // All four bodies are already listed, so the count is 0; it counts what was stored, not what was
  // recognised.
  EXPECT_EQ(Sim().AddObject(std::span<IPhysicsObject* const>(items)), 0);
  EXPECT_EQ(Sim().GetBalls()[3], b3);
  EXPECT_EQ(Sim().GetBalls()[9], b9);
  EXPECT_EQ(Sim().GetCushions()[2], c2);
  EXPECT_EQ(Sim().GetPockets()[4], p4);
  EXPECT_EQ(CountIn(Sim().Engine().Pockets()), 6);

  // One at a time: true for the three kinds whether stored or not.
  EXPECT_TRUE(Sim().AddObject(static_cast<IPhysicsObject*>(b3)));
  // Cushion 2 really leaves the list here and is put back by the next call, and its place at index
  // 2 shows that the single form sorts as well.
  EXPECT_TRUE(Sim().RemoveObject(static_cast<IPhysicsObject*>(c2)));
  EXPECT_TRUE(Sim().AddObject(static_cast<IPhysicsObject*>(c2)));
  EXPECT_EQ(Sim().GetCushions()[2], c2);
  EXPECT_FALSE(Sim().AddObject(&other));
  EXPECT_FALSE(Sim().AddObject(static_cast<IPhysicsObject*>(nullptr)));
}

TEST_F(SimulatorRegistration, ADestroyedBodyIsNeitherAddedNorRemoved) {
  Pocket* pocket = Sim().GetPockets()[1];
  // No step follows, so the pocket is marked as destroyed but its memory is still there and the
  // pointer may be passed on. The refused removal leaves it listed, which is why the count stays
  // at 6.
  pocket->GetSceneObject()->Destroy();
  EXPECT_FALSE(Sim().RemoveObject(static_cast<IPhysicsObject*>(pocket)));
  EXPECT_EQ(Sim().GetPockets().size(), 6u);
  Ball* ball = BallWithId(4);
  // The ball is taken out while it is alive and destroyed afterwards, so the refusal below is due
  // to the destruction and not to its being listed already.
  EXPECT_TRUE(Sim().RemoveBall(ball));
  ball->GetSceneObject()->Destroy();
  EXPECT_FALSE(Sim().AddBall(ball));
  // The one removal signal belongs to the ball removed while alive; the two refused calls raised
  // none.
  EXPECT_TRUE(removed.size() == 1 && added.empty());
}

TEST_F(SimulatorRegistration, RenumberingRegistrationAppendsSortsAndAddsToTheEngine) {
  // The last cushion and the first pocket are chosen because appending alone would put the cushion
  // right but leave the pocket at the back; the pocket has to be sorted to the front.
  Cushion* c5 = Sim().GetCushions()[5];
  Pocket* p0 = Sim().GetPockets()[0];
  ASSERT_TRUE(Sim().RemoveObject(static_cast<IPhysicsObject*>(c5)));
  ASSERT_TRUE(Sim().RemoveObject(static_cast<IPhysicsObject*>(p0)));
  Cushion* cushions[] = {c5};
  Pocket* pockets[] = {p0};
  EXPECT_TRUE(Sim().RegisterCushions(cushions));
  EXPECT_TRUE(Sim().RegisterPockets(pockets));
  EXPECT_EQ(Sim().GetCushions().back(), c5);
  EXPECT_EQ(Sim().GetPockets().front(), p0);
  EXPECT_EQ(CountIn(Sim().Engine().Cushions()), 6);
  EXPECT_EQ(CountIn(Sim().Engine().Pockets()), 6);
  // No duplicate test: a second registration appends again (the engine
  // still holds the body once).
  EXPECT_TRUE(Sim().RegisterPockets(pockets));
  // The list and the engine now differ: pocket 0 is listed twice, giving 7 entries, while the
  // engine's count stays at 6.
  EXPECT_EQ(Sim().GetPockets().size(), 7u);
  EXPECT_EQ(CountIn(Sim().Engine().Pockets()), 6);
  // Registration in this form does not raise the add signal, unlike AddBall and AddObject.
  EXPECT_TRUE(added.empty());
}

TEST(SimulatorReinstate, CushionsWithoutAnIndexGetFreeOnes) {
  PhysicsSimulator simulator;
  std::vector<std::unique_ptr<Cushion>> cushions;
  // Indices 0 and 2 are taken and -1 stands for none. The free ones are handed out lowest first in
  // list order, so the third cushion gets 1 and the fourth gets 3.
  for (int id : {0, 2, -1, -1}) {
    cushions.push_back(std::make_unique<Cushion>(
        std::vector<Engine::Vector3>{Engine::Vector3(0, 0, 0), Engine::Vector3(1, 0, 0)}, id));
  }
  std::vector<Cushion*> list;
  for (auto& c : cushions) list.push_back(c.get());
  simulator.SetTableObjects(list, {});
  // Called directly because this simulator is in no scene. The list is sorted after the numbering:
  // the cushion that was third now stands second.
  simulator.PoolReinstate();
  std::vector<int> ids;
  for (Cushion* c : simulator.GetCushions()) ids.push_back(c->ColliIndex());
  EXPECT_EQ(ids, (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(cushions[2]->ColliIndex(), 1);
  EXPECT_EQ(cushions[3]->ColliIndex(), 3);
}

// ---- the scripted break's switch ------------------------------------------------------------

TEST_F(SimulatorStartUp, ReplacingTheBreakModifierUninstallsTheOldOne) {
  LoadStandard();
  IPoolFakeBreaker* old = Sim().FakeBreakModifier();
  auto made = std::make_unique<FakeBreaking>();
  // The new modifier comes in disabled while the old one was enabled, so a false switch after the
  // exchange shows that it reads the new modifier.
  made->SetEnabled(false);
  FakeBreaking* replacement = made.get();
  Sim().SetFakeBreakModifier(std::move(made));
  EXPECT_EQ(Sim().FakeBreakModifier(), replacement);
  EXPECT_EQ(replacement->Engine(), &Sim().Engine());
  // The old modifier is compared by address only, as the simulator has let go of it and it must
  // not be used any more.
  EXPECT_NE(old, replacement);
  EXPECT_FALSE(Sim().firstCollision());
  Sim().SetFirstCollision(true);
  EXPECT_TRUE(replacement->Enabled());

  // The same modifier again changes nothing.
  Sim().SetFakeBreakModifier(std::unique_ptr<IPoolFakeBreaker>(replacement));
  // For the length of that call two unique pointers named one object. The setter has to recognise
  // its own modifier and give up one of the two, or it would be deleted twice; that it is still on
  // the engine shows it was not uninstalled either.
  EXPECT_EQ(Sim().FakeBreakModifier(), replacement);
  EXPECT_EQ(replacement->Engine(), &Sim().Engine());

  // None: the table plays without a scripted break; the switch reads false.
  Sim().SetFakeBreakModifier(nullptr);
  EXPECT_EQ(Sim().FakeBreakModifier(), nullptr);
  EXPECT_FALSE(Sim().firstCollision());
  // The switch is kept in the modifier, so with none installed there is nothing to take the value
  // and the call has no effect.
  Sim().SetFirstCollision(true);
  EXPECT_FALSE(Sim().firstCollision());
}

// ---- bodies destroyed while the table runs ------------------------------------------------------

struct DestroyedBodyCase {
  // The name becomes the ending of the test's name, so it must be unique in the list and made of
  // letters and digits.
  const char* name;
  bool pocket;         // a pocket, else a cushion
  bool componentOnly;  // the body's component destroyed, else its scene object
};

class DestroyedTableBody : public SimulatorTable, public ::testing::WithParamInterface<DestroyedBodyCase> {
 protected:
  // Only addresses are compared. The body is already gone when this is called, so nothing may be
  // read through the pointer.
  template <class T>
  static bool Holds(const std::vector<T*>& list, const PhysicsObject* body) {
    return std::find(list.begin(), list.end(), body) != list.end();
  }
};

// A cushion or pocket destroyed while the table runs leaves, when its frame
// ends, the simulator's list, the main engine and every mirror (in use or
// spare); a pocket also leaves the potted-ball record. The main table and
// the mirrors then step on without it.
TEST_P(DestroyedTableBody, LeavesTheTableAndEveryMirror) {
  const DestroyedBodyCase& c = GetParam();
  LoadStandard();
  // Two mirrors are taken and one is given back, so that the removal is tested on a mirror in use
  // and on one lying idle. The released mirror's pointer stays valid and is used again below.
  MirrorPool* inUse = Sim().GetMirror("aimMirror", true);
  MirrorPool* spare = Sim().GetMirror();
  ASSERT_TRUE(Sim().ReleaseMirror(spare));
  Pocket* pocket = Sim().GetPockets()[2];
  Cushion* cushion = Sim().GetCushions()[2];
  PhysicsObject* body = c.pocket ? static_cast<PhysicsObject*>(pocket) : cushion;
  Ball* intoIt = BallWithId(3);
  Ball* intoAnother = BallWithId(5);
  // One pot is recorded in the pocket that may be destroyed and one in another pocket, to show
  // that only the entries of the lost pocket go and the record is not simply cleared.
  Sim().Responses().PotTheBall(intoIt, pocket);
  Sim().Responses().PotTheBall(intoAnother, Sim().GetPockets()[4]);

  if (c.componentOnly) {
    body->Destroy();
  } else {
    body->GetSceneObject()->Destroy();
  }
  Step();  // the frame ends: the body is gone

  const std::size_t cushions = c.pocket ? 6u : 5u;
  const std::size_t pockets = c.pocket ? 5u : 6u;
  EXPECT_EQ(Sim().GetCushions().size(), cushions);
  EXPECT_EQ(Sim().GetPockets().size(), pockets);
  EXPECT_FALSE(Holds(Sim().GetCushions(), body) || Holds(Sim().GetPockets(), body));
  EXPECT_EQ(CountIn(Sim().Engine().Cushions()), static_cast<int>(cushions));
  EXPECT_EQ(CountIn(Sim().Engine().Pockets()), static_cast<int>(pockets));
  // The entry is gone exactly in the pocket cases; when a cushion is destroyed both pots must
  // still be on record.
  EXPECT_EQ(Sim().BeingPottedBalls().Find(intoIt) == nullptr, c.pocket);
  EXPECT_NE(Sim().BeingPottedBalls().Find(intoAnother), nullptr);
  for (MirrorPool* mirror : {inUse, spare}) {
    EXPECT_EQ(mirror->CushionList().size(), cushions);
    EXPECT_EQ(mirror->PocketList().size(), pockets);
    EXPECT_EQ(CountIn(mirror->Engine().Cushions()), static_cast<int>(cushions));
    EXPECT_EQ(CountIn(mirror->Engine().Pockets()), static_cast<int>(pockets));
  }

  // A stale pointer left in a list or in the engine's grid could go unseen in the counts, so the
  // main table and both mirrors are stepped once more.
  Step(2);
  inUse->PushOneFrameCore();
  ASSERT_EQ(Sim().GetMirror(), spare);  // the spare is taken again
  spare->PushOneFrameCore();
}

// The four cases cross the two kinds of body with the two ways to destroy one, since a component
// can go while its scene object lives on.
INSTANTIATE_TEST_SUITE_P(
    Bodies, DestroyedTableBody,
    ::testing::Values(DestroyedBodyCase{"CushionObject", false, false}, DestroyedBodyCase{"CushionComponent", false, true},
                      DestroyedBodyCase{"PocketObject", true, false}, DestroyedBodyCase{"PocketComponent", true, true}),
    [](const ::testing::TestParamInfo<DestroyedBodyCase>& p) { return std::string(p.param.name); });

// The body remover on the scene's own simulator: a listed ball destroyed
// before the removal (its memory gone with the frame) is passed over, the
// other listed bodies leave the table.
TEST_F(SimulatorRegistration, TheRemoverPassesOverAListedBallDestroyedBeforeTheRemoval) {
  PhysicsObjectRemover* remover = PhysicsObjectRemover::Instance();
  Ball* gone = BallWithId(3);
  Ball* kept = BallWithId(5);
  Cushion* cushion = Sim().GetCushions()[1];
  remover->ItemsRequireRemove() = {gone, kept, cushion};
  gone->GetSceneObject()->Destroy();
  // The frame ends here and the ball's memory goes with it, while its pointer is still in the
  // remover's list. The removal must therefore tell that it is gone without reading through that
  // pointer.
  Step();
  remover->RemoveItemsFromSimulator();
  // Sixteen less two: ball 3 left through its destruction and ball 5 through the remover.
  EXPECT_EQ(Sim().GetBalls().size(), 14u);
  EXPECT_FALSE(Sim().IsRegisteredBall(kept));
  EXPECT_EQ(Sim().GetCushions().size(), 5u);
  EXPECT_EQ(CountIn(Sim().Engine().Cushions()), 5);
  // The signals come in the order of the list, and ball 3 raised none, neither when it was
  // destroyed nor when it was passed over.
  EXPECT_EQ(removed, (std::vector<IPhysicsObject*>{kept, cushion}));
  EXPECT_FALSE(kept->Enabled());
  EXPECT_FALSE(cushion->Enabled());
  Step();
}

// ---- collision callbacks ----------------------------------------------------------------------

TEST_F(SimulatorSteps, TheCollisionCallbacksSeeEveryContactsBodiesBeforeAndAfterItsResponse) {
  EXPECT_FALSE(Sim().OnColliding());
  EXPECT_FALSE(Sim().WaitForColliding());
  // With only the cue ball and ball 1 left, the pair of the first contact is known in advance.
  KeepOnly({0, 1});
  std::vector<std::pair<PhysicsObject*, PhysicsObject*>> before;
  std::vector<std::pair<PhysicsObject*, PhysicsObject*>> after;
  Fix64Vec3 impulseAfter;
  Sim().SetOnColliding_EffectEvent([&](PhysicsObject* a, PhysicsObject* b) { before.emplace_back(a, b); });
  Sim().SetWaitForColliding([&](PhysicsObject* a, PhysicsObject* b) {
    after.emplace_back(a, b);
    // Each contact overwrites this value, so after the shot it is the one from the last contact.
    impulseAfter = BallWithId(1)->LinearImpulse();
  });
  EXPECT_TRUE(static_cast<bool>(Sim().OnColliding()));
  // The scripted break is switched off so that the contact gets the ordinary response.
  Sim().SetFirstCollision(false);
  // At 40 per second the ball covers 40 / 64 = 0.625 in a frame, which is less than its diameter
  // of 1.
  BallWithId(0)->SetLinearVelocity(V(0.0f, 0.0f, 40.0f));
  PlayToRest(200);
  // This has to stop the test, as reading the front of an empty list is undefined.
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(before.front().first, BallWithId(0));
  EXPECT_EQ(before.front().second, BallWithId(1));
  // Equal lists mean that every contact was reported once before and once after its response, with
  // the same bodies in the same roles and order.
  EXPECT_EQ(before, after);
  EXPECT_GT(impulseAfter.z, Fix64::Zero);  // after the response: ball 1 was pushed up the table
}

}  // namespace
