// The mirror pools of the table: the simulator's bank, set-up from the table
// and from positions, striking and stepping, the end of a trace, the
// simulator's start-up warm-up, and what a mirror must never do to the real
// table (its ghosts' pots are not the table's pots).

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "SimulatorTableFixture.h"
#include "engine/RuntimeFixture.h"
#include "engine/SceneManager.h"
#include "engine/SceneObject.h"
#include "fixedmath/Exceptions.h"
#include "poolphysics/IPocket.h"
#include "poolphysics/TableSceneBuilder.h"
#include "simulator/BallTraceComplete.h"
#include "simulator/MirrorPool.h"
#include "simulator/PhysicsSimulator.h"

namespace {

using namespace SimTest;
using Orvane::PoolPhysics::GhostBall;
using Orvane::PoolPhysics::IBall;
using Orvane::PoolPhysics::BallTraceComplete;
using Orvane::PoolPhysics::IPoolFakeBreaker;
using Orvane::PoolPhysics::IPocket;
using Orvane::PoolPhysics::MirrorPool;

// Takes mirrors from the simulator's bank on a standard table, places or strikes their ghosts,
// steps them and compares the outcome with the table. A mirror copies the table when it is made or
// reset, so the order matters: a later change on the table shows in it after the next reset. Pot
// events reach the shared list once a test has asked to listen. A second fixture builds its own
// scene, because its listeners must be in place before the simulator starts up and warms a mirror.
class Mirror : public SimulatorTable {
 protected:
  void SetUp() override { LoadStandard(); }

  // Counts the pot events of every pocket of the table.
  void ListenToPockets() {
    for (Pocket* pocket : table_.pockets) {
      // The address of the list serves as the key of the handler, and TearDown removes it under
      // the same key.
      pocket->EventOnPot().Add(&pots, [this](IBall* ball, IPocket*) { pots.push_back(ball); });
    }
  }
  // The handlers capture this fixture, so they come off before the base class takes its turn.
  // Tests that never listened pass through here too, with nothing to remove.
  void TearDown() override {
    for (Pocket* pocket : table_.pockets) pocket->EventOnPot().Remove(&pots);
    SimulatorTable::TearDown();
  }

  std::vector<IBall*> pots;
};

// ---- the bank -----------------------------------------------------------------------

TEST_F(Mirror, TheBankHandsOutOneMirrorPerKeyAndFreshOnesWithoutAKey) {
  MirrorPool* aim = Sim().AimPool();
  EXPECT_EQ(Sim().AimPool(), aim);
  EXPECT_EQ(Sim().GetMirror("aimMirror", false), aim);
  // Asking for a reset changes what the mirror holds, not which mirror is handed out for the key.
  EXPECT_EQ(Sim().GetMirror(std::string("aimMirror"), true), aim);
  // The warm-up took "mainMirror" at start-up.
  MirrorPool* main = nullptr;
  EXPECT_TRUE(Sim().Mirrors().TryToGet("mainMirror", main));
  EXPECT_EQ(Sim().GhostMirrorPool(), main);
  EXPECT_NE(main, aim);
  // The count covers mirrors in use: the aim and main mirrors make 2, two takes without a key make
  // 4, and the release below brings it to 3.
  EXPECT_EQ(Sim().Mirrors().Count(), 2);

  MirrorPool* a = Sim().GetMirror();
  MirrorPool* b = Sim().GetMirror();
  EXPECT_NE(a, b);
  EXPECT_EQ(Sim().Mirrors().Count(), 4);
  // Every mirror the bank made is registered with the modifier manager.
  for (MirrorPool* m : {aim, main, a, b}) EXPECT_TRUE(Sim().ModifierManager().ContainsMirrorPool(m));

  EXPECT_FALSE(Sim().ReleaseMirror(nullptr));
  EXPECT_TRUE(Sim().ReleaseMirror(a));
  EXPECT_EQ(Sim().Mirrors().Count(), 3);
  // The released mirror can still be read because the bank keeps it as a spare, and the next take
  // without a key hands out the same object.
  for (GhostBall* slot : a->AllGhostBalls()) EXPECT_EQ(slot, nullptr);  // its ghosts went back
  EXPECT_TRUE(a->BallsInPool().empty());
  EXPECT_FALSE(Sim().ReleaseMirror(a));  // not in use any more
  // The next untagged take reuses it, made again from the table.
  MirrorPool* again = Sim().GetMirror();
  EXPECT_EQ(again, a);
  EXPECT_EQ(again->BallsInPool().size(), 16u);

  try {
    // The cast chooses the overload for C strings, the one that can receive a null key.
    Sim().GetMirror(static_cast<const char*>(nullptr), false);
    FAIL() << "a null key was taken";
  } catch (const Orvane::ArgumentException& e) {
    EXPECT_STREQ(e.what(), "Key for ObjectBank cannot be null.");
  }
}

TEST_F(Mirror, ATakeWithResetFollowsTheTableAndOneWithoutKeepsTheMirrorAsItWas) {
  MirrorPool* ai = Sim().GetMirror("Ai8Ball", true);
  ASSERT_EQ(ai->BallsInPool().size(), 16u);
  for (GhostBall* ghost : ai->BallsInPool()) EXPECT_EQ(ghost->Position(), BallWithId(ghost->BallID())->Position());
  EXPECT_EQ(ai->CueBall(), ai->GhostOf(0));

  // A shot on the real table moves the cue ball.
  Ball* cue = BallWithId(0);
  // The ball is set moving after the mirror was taken, so the mirror still holds the old place
  // when the table comes to rest.
  cue->SetLinearVelocity(V(0.0f, 0.0f, -10.0f));
  PlayToRest(2000);
  const Fix64Vec3 before = ai->GhostOf(0)->Position();
  // Guards the two lines below: had the cue ball stopped where it began, they would hold whatever
  // the reset flag did.
  ASSERT_NE(cue->Position(), before);
  EXPECT_EQ(Sim().GetMirror("Ai8Ball", false)->GhostOf(0)->Position(), before);
  EXPECT_EQ(Sim().GetMirror("Ai8Ball", true)->GhostOf(0)->Position(), cue->Position());
}

// ---- set-up ----------------------------------------------------------------------------

TEST_F(Mirror, BallsPlacedByPositionRestThereWithTheirSourcesAttributes) {
  MirrorPool* m = Sim().GetMirror();
  // Ghost 3 starts out moving, so the first case also shows that placing a ghost clears its old
  // velocity.
  m->GhostOf(3)->SetLinearVelocity(V(4.0f, 0.0f, 0.0f));
  struct Case {
    const char* name;
    // A vector rather than a map, so that a case can repeat an id and list ids out of order.
    std::vector<std::pair<int, Fix64Vec3>> positions;
    std::vector<int> ids;  // taking part afterwards, ascending
    Fix64Vec3 three;       // where ghost 3 rests
    bool cue;              // a ghost of id 0
  };
  const Case cases[] = {
      {"the first of a repeated id wins", {{3, V(1, 0, 2)}, {3, V(-4, 0, 5)}, {0, V(0, 0, -3)}}, {0, 3}, V(1, 0, 2), true},
      {"no cue ball", {{5, V(2, 0, 2)}, {3, V(-1, 0, 7)}}, {3, 5}, V(-1, 0, 7), false},
      {"a negative id is skipped", {{-1, V(6, 0, 6)}, {3, V(0.5f, 0, 0.5f)}, {0, V(1, 0, -1)}}, {0, 3}, V(0.5f, 0, 0.5f),
       true},
  };
  for (const Case& c : cases) {
    // Each call replaces the ghosts of the one before. The first case leaves 0 and 3; the second
    // drops 0 and brings in 5; the third drops 5 and brings 0 back.
    m->SetBallsByPositions(c.positions);
    std::vector<int> ids;
    for (GhostBall* g : m->BallsInPool()) ids.push_back(g->BallID());
    // The second case lists 5 before 3 and still yields 3, 5: the mirror lists its ghosts by id,
    // not in the order given.
    EXPECT_EQ(ids, c.ids) << c.name;
    GhostBall* three = m->GhostOf(3);
    ASSERT_NE(three, nullptr) << c.name;
    EXPECT_EQ(three->Position(), c.three) << c.name;
    EXPECT_TRUE(three->IsSleep()) << c.name;
    EXPECT_EQ(three->LinearVelocity(), Fix64Vec3::Zeros) << c.name;
    EXPECT_EQ(three->AngularVelocity(), Fix64Vec3::Zeros) << c.name;
    // A position carries no size, so the radius has to come from the table ball with the same id.
    EXPECT_EQ(three->Radius(), BallWithId(3)->Radius()) << c.name;
    EXPECT_EQ(m->CueBall() != nullptr, c.cue) << c.name;
    // Only the ghosts taking part are in the mirror's engine.
    int inEngine = 0;
    // Counts filled entries instead of taking the size, so a null entry in the engine's list does
    // not distort the number.
    for (IBall* b : m->Engine().Balls()) inEngine += b != nullptr ? 1 : 0;
    EXPECT_EQ(inEngine, static_cast<int>(c.ids.size())) << c.name;
  }
  // A map sorted by id works the same.
  m->SetBallsByPositions(std::map<int, Fix64Vec3>{{7, V(0, 0, 0)}, {0, V(0, 0, -9)}});
  EXPECT_EQ(m->BallsInPool().size(), 2u);
}

// Ids above 15 have no slot at all and raise the range exception. Ids from 0 to 15 whose slot is
// empty raise the invalid operation instead. Either way the whole list is refused, not just the
// bad entry.
TEST_F(Mirror, GhostsForIdsWithoutASlotOrForEmptySlotsAreRefusedBeforeAnythingChanges) {
  KeepOnly({0, 1});  // the mirror made now has slots for 0 and 1 only
  MirrorPool* m = Sim().GetMirror();
  ASSERT_EQ(m->BallsInPool().size(), 2u);
  const Fix64Vec3 cueAt = m->GhostOf(0)->Position();

  struct Case {
    const char* name;
    std::vector<std::pair<int, Fix64Vec3>> positions;
    bool outOfRange;  // else an empty slot
  };
  const Case cases[] = {
      {"id 16", {{0, V(1, 0, 1)}, {16, V(2, 0, 2)}}, true},
      {"id 40", {{40, V(2, 0, 2)}}, true},
      {"an empty slot", {{0, V(1, 0, 1)}, {5, V(2, 0, 2)}}, false},
  };
  for (const Case& c : cases) {
    if (c.outOfRange) {
      EXPECT_THROW(m->SetBallsByPositions(c.positions), Orvane::ArgumentOutOfRangeException) << c.name;
    } else {
      try {
        m->SetBallsByPositions(c.positions);
        ADD_FAILURE() << c.name;
      } catch (const Orvane::InvalidOperationException& e) {
        EXPECT_NE(std::string(e.what()).find("no ghost ball for id 5"), std::string::npos) << e.what();
      }
    }
    EXPECT_EQ(m->BallsInPool().size(), 2u) << c.name;
    // Two of the lists name ghost 0 with a new place ahead of the bad id. Checking entry by entry
    // while placing would have moved the cue ghost before the throw, and this line would show it.
    EXPECT_EQ(m->GhostOf(0)->Position(), cueAt) << c.name;
  }
  // Adding a single ghost keeps the same split: 16 lies beyond the slots, while 9 is a proper id
  // whose slot was left empty by KeepOnly.
  EXPECT_THROW(m->AddGhostFromPosition(16, V(0, 0, 0)), Orvane::ArgumentOutOfRangeException);
  EXPECT_THROW(m->AddGhostFromPosition(9, V(0, 0, 0)), Orvane::InvalidOperationException);

  // A source ball numbered beyond the slots.
  Ball stray;
  // 16 is the first id past the slots, which run from 0 to 15.
  stray.SetBallID(16);
  std::vector<Ball*> sources = {BallWithId(0), &stray};
  try {
    m->SetBallsBySource(std::span<Ball* const>(sources));
    ADD_FAILURE() << "a source ball of id 16 was taken";
  } catch (const Orvane::ArgumentOutOfRangeException& e) {
    EXPECT_NE(std::string(e.what()).find("ids 0 to 15"), std::string::npos) << e.what();
  }
  // The refused list held ball 0 and the stray. Two ghosts are still listed, so the old set was
  // not cleared before the ids were checked.
  EXPECT_EQ(m->BallsInPool().size(), 2u);
  // A ball without a number yet has no ghost.
  stray.SetBallID(-1);
  // A negative id is passed over, not refused. Of the two sources only ball 0 gets a ghost, and
  // ghost 1 from the earlier set leaves, which makes one.
  m->SetBallsBySource(std::span<Ball* const>(sources));
  EXPECT_EQ(m->BallsInPool().size(), 1u);
}

TEST_F(Mirror, NullListsAreRefusedBeforeAnythingChanges) {
  MirrorPool* m = Sim().GetMirror();
  const std::vector<Ball*>& balls = Sim().GetBalls();
  const std::vector<Cushion*>& cushions = Sim().GetCushions();
  const std::vector<Pocket*>& pockets = Sim().GetPockets();
  struct Case {
    const std::vector<Ball*>* b;
    const std::vector<Cushion*>* c;
    const std::vector<Pocket*>* p;
  };
  // One list is null at a time, so each of the three parameters is shown to be checked.
  for (const Case& c : {Case{nullptr, &cushions, &pockets}, Case{&balls, nullptr, &pockets}, Case{&balls, &cushions, nullptr}}) {
    try {
      m->SetBySource(c.b, c.c, c.p);
      ADD_FAILURE() << "a null list was taken";
    } catch (const Orvane::ArgumentNullException& e) {
      EXPECT_STREQ(e.what(), "parameters cannoy be null");
    }
    // Still the full rack after the throw, also when the balls were valid and a later parameter
    // was the null one.
    EXPECT_EQ(m->BallsInPool().size(), 16u);
    EXPECT_EQ(m->CushionList().size(), cushions.size());
  }
  // The casts pick the overloads that take a pointer; a bare nullptr would not say which list type
  // is meant.
  EXPECT_THROW(m->SetBallsBySource(static_cast<const std::vector<Ball*>*>(nullptr)), Orvane::ArgumentNullException);
  EXPECT_THROW(m->SetBallsByPositions(static_cast<const std::map<int, Fix64Vec3>*>(nullptr)),
               Orvane::ArgumentNullException);
}

TEST_F(Mirror, ItListsItsObjectsByKindLazily) {
  MirrorPool* m = Sim().GetMirror();
  std::vector<IPhysicsObject*> expected;
  // Cushions are expected before pockets, and the comparison below covers this order as well as
  // the contents.
  for (Cushion* c : m->CushionList()) expected.push_back(c);
  for (Pocket* p : m->PocketList()) expected.push_back(p);
  std::vector<IPhysicsObject*> got;
  for (IPhysicsObject* o : m->GetInPoolObjects(MirrorPool::CUSHIONS | MirrorPool::POCKETS)) got.push_back(o);
  EXPECT_EQ(got, expected);

  // Any enum with the same bits is accepted (the rules' item types).
  enum class Kind : int32_t { Ball = 1, Cushion = 2, Pocket = 4, All = 7 };
  int all = 0;
  for (IPhysicsObject* o : m->GetInPoolObjects(Kind::All)) all += o != nullptr ? 1 : 0;
  EXPECT_EQ(all, static_cast<int>(16 + m->CushionList().size() + m->PocketList().size()));
  std::vector<int> ids;
  // The predicate narrows the kind further. The ghosts' indices run from 0 to 15, so the multiples
  // of five that pass are 0, 5, 10 and 15.
  for (IPhysicsObject* o : m->GetInPoolObjects(Kind::Ball, [](IPhysicsObject* o) { return o->ColliIndex() % 5 == 0; })) {
    ids.push_back(o->ColliIndex());
  }
  EXPECT_EQ(ids, (std::vector<int>{0, 5, 10, 15}));
  std::vector<Pocket*> pocketsOnly;
  // Naming the type selects by it and yields typed pointers, so no cast is needed.
  for (Pocket* p : m->GetInPoolObjects<Pocket>()) pocketsOnly.push_back(p);
  EXPECT_EQ(pocketsOnly, m->PocketList());
  // Evaluated as it is walked: a ghost leaving shows at once.
  auto balls = m->GetInPoolObjects(MirrorPool::BALLS);
  // The range above was made while 16 ghosts were listed. A copy taken at that moment would count
  // 16 below, not 15.
  m->RemoveGhostBall(3);
  int count = 0;
  for (IPhysicsObject* o : balls) count += o != nullptr ? 1 : 0;
  EXPECT_EQ(count, 15);
}

// ---- striking and stepping ---------------------------------------------------------------

TEST_F(Mirror, AStrikeWakesTheGhostAndAMissingIdChangesNothing) {
  MirrorPool* m = Sim().GetMirror();
  GhostBall* three = m->GhostOf(3);
  ASSERT_TRUE(three->IsSleep());
  EXPECT_TRUE(m->StrikeBall(V(1, 0, 0), V(0, 2, 0), 3));
  EXPECT_EQ(three->LinearVelocity(), V(1, 0, 0));
  EXPECT_EQ(three->AngularVelocity(), V(0, 2, 0));
  EXPECT_TRUE(three->IsAwake());
  m->RemoveGhostBall(4);
  // Striking is milder than placing: an id whose ghost has left and an id beyond the slots both
  // return false instead of throwing.
  EXPECT_FALSE(m->StrikeBall(V(1, 0, 0), V(0, 0, 0), 4));
  EXPECT_FALSE(m->StrikeBall(V(1, 0, 0), V(0, 0, 0), 16));
  // The table never moved.
  EXPECT_TRUE(BallWithId(3)->IsSleep());
  EXPECT_EQ(BallWithId(3)->LinearVelocity(), Fix64Vec3::Zeros);
}

TEST_F(Mirror, TheTraceEndsAtRestOrPastTheFrameLimit) {
  MirrorPool* m = Sim().GetMirror();
  // All at rest: no step at all.
  EXPECT_TRUE(m->InSteadyState());
  // The end test comes before the step, so a mirror at rest reports the end and its frame counter
  // stays at 0.
  EXPECT_FALSE(m->PushOneFrame());
  EXPECT_EQ(m->FrameNow(), 0);
  EXPECT_EQ(m->FrameLimit(), 10000);

  // A ghost that keeps moving past a limit of 3: the push that brings the
  // frame counter to 4 steps and reports the end.
  m->SetFrameLimit(3);
  m->StrikeBall(V(0, 0, -20), Fix64Vec3::Zeros, 0);
  // Pushes one to three step and return true. The fifth finds the trace already over, so it takes
  // no step and the counter stays at 4.
  const bool expected[] = {true, true, true, false, false};
  const int frames[] = {1, 2, 3, 4, 4};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(m->PushOneFrame(), expected[i]) << i;
    EXPECT_EQ(m->FrameNow(), frames[i]) << i;
  }
  m->ResetPool();
  EXPECT_EQ(m->FrameNow(), 0);
  m->StrikeBall(V(0, 0, -20), Fix64Vec3::Zeros, 0);
  m->PushToEnd();
  // The reset cleared the frame counter but kept the limit of 3, so the push stops at 4 again.
  EXPECT_EQ(m->FrameNow(), 4);
  // Still awake, which shows that the limit ended the trace and not the ghost coming to rest.
  EXPECT_TRUE(m->GhostOf(0)->IsAwake());
}

TEST_F(Mirror, ARecordingPushRecordsTheGhostsInPlayAboveTheFloor) {
  MirrorPool* m = Sim().GetMirror();
  // A null recorder is allowed: nothing is recorded and the null comes back.
  EXPECT_EQ(m->RecordSnapshot(static_cast<MirrorPool::Recorder*>(nullptr)), nullptr);
  m->GhostOf(6)->SetPosition(V(0, -1.5f, 0));  // fallen below the table
  m->GhostOf(7)->Potted(true);
  MirrorPool::Recorder recorder;
  m->RecordSnapshot(&recorder);
  // The recorder has a list for each of the 16 ids, also for ghosts that were skipped, so a list
  // can be found by ball id.
  EXPECT_EQ(recorder.size(), 16u);
  EXPECT_TRUE(recorder[6].empty());
  EXPECT_TRUE(recorder[7].empty());
  // Asserted, because the next line reads the first record and would run off an empty list.
  ASSERT_EQ(recorder[0].size(), 1u);
  EXPECT_EQ(recorder[0][0], m->GhostOf(0)->Position());

  m->ResetPool();
  m->StrikeBall(V(0, 0, 15), Fix64Vec3::Zeros, 0);
  MirrorPool::Recorder pushed;
  EXPECT_EQ(m->PushToEnd(&pushed), &pushed);
  // One record is taken before the first step and one after each step, hence one more than the
  // frames. A shot of 100 frames gives 101 records.
  EXPECT_EQ(pushed[0].size(), static_cast<std::size_t>(m->FrameNow() + 1));
  EXPECT_EQ(pushed[0].back(), m->GhostOf(0)->Position());
  BallTraceComplete trace;
  m->ResetPool();
  // The same reset and the same strike replay the same shot, so the two kinds of recording can be
  // compared value for value.
  m->StrikeBall(V(0, 0, 15), Fix64Vec3::Zeros, 0);
  // The trace has to know the ghosts before the push, since the push records into it from the
  // starting position on.
  trace.Reset(m->BallsInPool());
  m->PushToEnd(trace);
  EXPECT_EQ(trace.RecordingIndex(), m->FrameNow() + 1);
  EXPECT_EQ(trace.Traces().at(0), pushed[0]);
}

// ---- pots in a mirror --------------------------------------------------------------------

TEST_F(Mirror, APottedGhostLeavesTheEngineAtOnceAndTheListAtTheNextEndTest) {
  MirrorPool* m = Sim().GetMirror();
  // Ghost 0 alone on the mirror, rolling into the right side pocket.
  m->SetBallsByPositions(std::vector<std::pair<int, Fix64Vec3>>{{0, V(5, 0, 0)}});
  m->StrikeBall(V(20, 0, 0), Fix64Vec3::Zeros, 0);
  GhostBall* ghost = m->GhostOf(0);
  int steps = 0;
  // The cap on steps turns a ghost that misses the pocket into a failed assertion instead of an
  // endless loop.
  while (!ghost->IsPotted() && steps < 200) {
    // This call steps without the end test. PushOneFrame would run that test as well and could
    // take the potted ghost off the list before it is checked.
    m->PushOneFrameCore();
    ++steps;
  }
  ASSERT_TRUE(ghost->IsPotted());
  int inEngine = 0;
  for (IBall* b : m->Engine().Balls()) inEngine += b != nullptr ? 1 : 0;
  EXPECT_EQ(inEngine, 0);                     // like a table ball, out of the engine within its contact
  EXPECT_EQ(m->BallsInPool().size(), 1u);     // still listed
  // More than a question: the end test also drops potted ghosts from the list. With the last one
  // gone nothing is left to move, so the trace is over.
  EXPECT_TRUE(m->IsTracingEnd());
  EXPECT_TRUE(m->BallsInPool().empty());      // gone at the end test
  EXPECT_TRUE(ghost->IsRemoved());
}

TEST_F(Mirror, GhostPotsNeverReachThePocketsPotEventButTablePotsDo) {
  // Listening starts after the table has loaded, so the warm-up at start-up came too early to be
  // heard. That is why PreLoad is run again here on a mirror of its own.
  ListenToPockets();
  // In the warm-up, on a mirror of the full table.
  MirrorPool* full = Sim().GetMirror("warm", true);
  Sim().PreLoad(*full);
  EXPECT_TRUE(full->GhostOf(0)->IsPotted());
  EXPECT_TRUE(pots.empty());

  // In a mirror push: the cue ball alone, rolling into the right side pocket.
  KeepOnly({0});
  Ball* cue = BallWithId(0);
  cue->SetPosition(V(5, 0, 0));
  cue->RefreshAABB();
  // The ball was moved by hand, so its bounds and the spatial data are brought up to date. This is
  // done before the mirror is taken, because the mirror copies the table as it stands.
  Sim().ForceSpatialUpdate();
  MirrorPool* m = Sim().GetMirror("FindFirstPot", true);
  m->StrikeBall(V(20, 0, 0), Fix64Vec3::Zeros, 0);
  GhostBall* ghost = m->GhostOf(0);
  while (!ghost->IsPotted() && !m->IsTracingEnd()) m->PushOneFrameCore();
  EXPECT_TRUE(ghost->IsPotted());
  EXPECT_TRUE(pots.empty());
  EXPECT_TRUE(m->IsTracingEnd());
  // The predicted pot took the ghost out of the mirror and left the table's own ball registered,
  // so the same shot can now be played for real.
  EXPECT_TRUE(Sim().IsRegisteredBall(cue));

  // The same on the table: one event, with the table ball.
  cue->SetLinearVelocity(V(20, 0, 0));
  PlayToRest(200);
  EXPECT_TRUE(cue->IsPotted());
  ASSERT_EQ(pots.size(), 1u);
  EXPECT_EQ(pots[0], cue);
}

// ---- the simulator's part ----------------------------------------------------------------

TEST_F(Mirror, AResetCopiesTheArmedStateOfTheScriptedBreakAndAPredictedBreakLeavesTheTableArmed) {
  MirrorPool* m = Sim().GetMirror("break", true);
  ASSERT_TRUE(Sim().firstCollision());  // armed at start-up
  EXPECT_TRUE(m->IsFirstColliding());
  ASSERT_NE(m->FakeBreakModifier(), nullptr);
  // The mirror has a break modifier of its own, bound to its own engine. This is what lets a
  // predicted break use it up without disarming the table.
  EXPECT_EQ(m->FakeBreakModifier()->Engine(), &m->Engine());
  IPoolFakeBreaker* mine = m->FakeBreakModifier();

  m->StrikeBall(V(0, 0, 60), Fix64Vec3::Zeros, 0);
  m->PushToEnd();
  EXPECT_FALSE(m->IsFirstColliding());  // spent in the mirror
  EXPECT_TRUE(Sim().firstCollision());  // not on the table

  Sim().SetFirstCollision(false);
  m->ResetPool();
  // The push had already spent the mirror's flag, so a false here proves little by itself. Arming
  // the table and resetting once more shows that the value really is copied.
  EXPECT_FALSE(m->IsFirstColliding());
  Sim().SetFirstCollision(true);
  m->ResetPool();
  EXPECT_TRUE(m->IsFirstColliding());
  EXPECT_EQ(m->FakeBreakModifier(), mine);  // taken over, not replaced
}

TEST_F(Mirror, ReinstatingTheTableResyncsEveryMirrorInUse) {
  MirrorPool* m = Sim().GetMirror("resync", true);
  Ball* five = BallWithId(5);
  five->SetPosition(V(-3, 0, -6));
  five->RefreshAABB();
  // Moving the table ball does not reach the mirror by itself; without this check the match after
  // the reinstatement could have been there from the start.
  EXPECT_NE(m->GhostOf(5)->Position(), five->Position());
  Sim().PoolReinstate();
  EXPECT_EQ(m->GhostOf(5)->Position(), five->Position());
  EXPECT_EQ(m->CushionList(), Sim().GetCushions());
  EXPECT_EQ(m->PocketList(), Sim().GetPockets());
}

TEST_F(Mirror, ANewDragFactorReachesTheRollingTableOfEveryMirrorSpareOnesIncluded) {
  MirrorPool* used = Sim().GetMirror("drag", true);
  MirrorPool* spare = Sim().GetMirror();
  // Released before the factor changes, so the mirror sits in the bank as a spare when the new
  // value is handed round.
  Sim().ReleaseMirror(spare);
  const Fix64 drag = Sim().BallDragFactor();
  EXPECT_EQ(used->GetRollingPreCalculator().BallDragFactor(), drag);
  const Fix64 twice = drag * Fix64(2);
  Sim().SetBallDragFactor(twice);
  EXPECT_EQ(used->GetRollingPreCalculator().BallDragFactor(), twice);
  EXPECT_EQ(spare->GetRollingPreCalculator().BallDragFactor(), twice);
  EXPECT_EQ(Sim().AimPool()->GetRollingPreCalculator().BallDragFactor(), twice);  // made later, takes it too
  Sim().SetBallDragFactor(drag);
}

TEST_F(Mirror, FlagsAndReleaseOfTheConcreteMirror) {
  MirrorPool* m = Sim().GetMirror();
  using Tag = MirrorPool::ModifyTag;
  EXPECT_EQ(m->Modify(), Tag::NONE);
  m->SetModify(Tag::InPoolPocketSuddenDeath);
  // This mirror does not take the tag: the value read back is still NONE after the set.
  EXPECT_EQ(m->Modify(), Tag::NONE);
  // The answer is a number, not a bool: 1 when the first argument carries the asked tag, 0 when it
  // is NONE.
  EXPECT_EQ(m->EnableModifier(Tag::InPoolPocketSuddenDeath, Tag::InPoolPocketSuddenDeath), 1);
  EXPECT_EQ(m->EnableModifier(Tag::NONE, Tag::InPoolPocketSuddenDeath), 0);
  EXPECT_TRUE(m->LimitByFrame());

  int calls = 0;
  m->SetWaitForColliding([&calls](PhysicsObject*, PhysicsObject*) { ++calls; });
  EXPECT_TRUE(static_cast<bool>(m->WaitForColliding()));
  // The two callbacks are separate, so setting one leaves the other empty.
  EXPECT_FALSE(static_cast<bool>(m->OnColliding()));
  m->StrikeBall(V(0, 0, 40), Fix64Vec3::Zeros, 0);
  m->PushToEnd();
  EXPECT_GT(calls, 0);
  // The handler refers to the local counter, while the mirror outlives the test body in the bank.
  // Clearing the events makes sure no later push calls into a counter that is gone.
  m->ClearEvents();
  EXPECT_FALSE(static_cast<bool>(m->WaitForColliding()));
  m->SetSourceBalls(std::vector<Ball*>{BallWithId(0), BallWithId(9)});
  m->ResetPool();
  // A reset builds the ghosts from the mirror's own source list. With balls 0 and 9 set there, it
  // makes two ghosts although the table still holds 16 balls.
  EXPECT_EQ(m->BallsInPool().size(), 2u);
  m->Release();
  EXPECT_TRUE(m->SourceBalls().empty());
  EXPECT_TRUE(m->BallsInPool().empty());
  EXPECT_EQ(m->CueBall(), nullptr);
}

// ---- start-up --------------------------------------------------------------------------------

// The table's objects, listeners on its pockets and the cushion signal, then
// the simulator: the warm-up at start-up pots a ghost.
class WarmUp : public EngineTest::RuntimeFixture {
 protected:
  // By the time this returns, start-up has run. The pocket handlers are attached while the scene
  // is being built, ahead of the simulator, so a pot event from the warm-up would be caught.
  void Load(bool withTable) {
    Engine::Time::SetFixedDeltaTime(1.0f / 64.0f);
    Engine::SceneManager::RegisterScene("WarmUp", [this, withTable](Engine::Scene&) {
      if (withTable) {
        table = Orvane::PoolPhysics::TableSceneBuilder::Build(StandardLayout());
        for (Pocket* pocket : table.pockets) {
          pocket->EventOnPot().Add(&pots, [this](IBall* ball, IPocket*) { pots.push_back(ball); });
        }
      }
      simulator = Engine::SceneObject::Create("PhysicsSimulator")->AddComponent<PhysicsSimulator>();
      // The simulator gets its cushions and pockets inside the scene's build, before the first
      // frame runs; without them it has no table to warm up on.
      if (withTable) simulator->SetTableObjects(table.cushions, table.pockets);
    });
    Engine::SceneManager::LoadScene("WarmUp");
    Frame(1.0 / 64.0);
  }
  void TearDown() override {
    for (Pocket* pocket : table.pockets) pocket->EventOnPot().Remove(&pots);
    // The cushion signal is static and outlives this fixture. A handler left on it would be called
    // by later tests with references to locals that no longer exist.
    PhysicsSimulator::onBallCushionCollide.Remove(this);
    RuntimeFixture::TearDown();
  }

  Orvane::PoolPhysics::TableSceneBuilder::TableObjects table;
  PhysicsSimulator* simulator = nullptr;
  std::vector<IBall*> pots;
};

TEST_F(WarmUp, TheWarmUpPotsAGhostWithoutAPotEventAndRaisesTheCushionSignalOnce) {
  std::vector<float> cushionSignals;
  // Added before Load, because the signal is raised while Load runs.
  PhysicsSimulator::onBallCushionCollide.Add(this, [&cushionSignals](Ball* ball, Cushion* cushion, float value) {
    EXPECT_NE(dynamic_cast<GhostBall*>(ball), nullptr);
    EXPECT_NE(cushion, nullptr);
    cushionSignals.push_back(value);
  });
  EngineTest::LogCapture log;
  Load(true);
  ASSERT_NE(simulator, nullptr);
  // Comparing the whole list checks the count and the value together: one signal, with the value
  // 2.
  EXPECT_EQ(cushionSignals, (std::vector<float>{2.0f}));
  EXPECT_TRUE(pots.empty());
  MirrorPool* warm = simulator->GhostMirrorPool();
  // The main mirror is not reset after the warm-up, so its cue ghost is still potted and serves as
  // proof that the warm-up ran to its pot.
  EXPECT_TRUE(warm->GhostOf(0)->IsPotted());
  // The table is untouched: every table ball still registered and at rest.
  for (Ball* ball : table.balls) {
    EXPECT_TRUE(simulator->IsRegisteredBall(ball));
    EXPECT_TRUE(ball->IsSleep());
  }
  EXPECT_FALSE(log.Contains("warm-up is skipped"));
}

TEST_F(WarmUp, ASimulatorInASceneWithoutATableWarnsAndStaysIdle) {
  EngineTest::LogCapture log;
  Load(false);
  ASSERT_NE(simulator, nullptr);
  int warnings = 0;
  for (const auto& e : log.Entries()) {
    if (e.level == Engine::LogLevel::Warning && e.message.find("No table in the scene") != std::string::npos) ++warnings;
  }
  // One warning and no more: a repeat on a later step would flood the log of a scene that simply
  // has no table.
  EXPECT_EQ(warnings, 1);
  // The mirror exists even without a table; it just has no ghosts, so callers need not expect a
  // null.
  EXPECT_TRUE(simulator->GhostMirrorPool()->BallsInPool().empty());
  Frames(10, 1.0 / 64.0);  // its fixed steps do nothing, and nothing fails
  // With no balls there is none awake, so the simulator counts as at rest and a loop waiting for
  // rest ends at once.
  EXPECT_TRUE(simulator->IsAllBallsSleeping());
  EXPECT_TRUE(simulator->GetBalls().empty());
}

}  // namespace
