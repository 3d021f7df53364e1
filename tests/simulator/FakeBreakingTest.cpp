// The scripted break spread: the impulses it adds at the first ball-ball
// contact (golden raw values from tests/simulator/model/responses_model.py),
// which ball counts as the cue ball, the seed's narrowing test, disarming,
// the spread set, copying into another engine, and the break on the
// standard table with the real responses.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <span>
#include <vector>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/AngPowRandBreakModifier.h"
#include "poolphysics/Ball.h"
#include "poolphysics/BallBallModifier.h"
#include "poolphysics/PoolEngine.h"
#include "poolphysics/StandardTableFixture.h"
#include "poolphysics/TestBodies.h"
#include "simulator/CollisionResponses.h"
#include "simulator/FakeBreaking.h"
#include "simulator/PhysicsSimulator.h"
#include "simulator/ResponseTestSupport.h"

namespace {

using namespace ResponseTest;
using Orvane::PoolPhysics::BallBallModifier;
using Orvane::PoolPhysics::CollisionResponses;
using Orvane::PoolPhysics::FakeBreaking;
using Orvane::PoolPhysics::IBall;
using Orvane::PoolPhysics::IPoolFakeBreaker;
using Orvane::PoolPhysics::PhysicsSimulator;
using Orvane::PoolPhysics::PoolEngine;
using Orvane::PoolPhysics::Modifiers::AngPowRandBreakModifier;

// The balls of the spread tests, in the engine's order: the cue ball, the
// apex ball (hit by the cue ball), an ordinary ball, the centre ball 8 and
// two balls far off the long axis whose pushes point along the line from
// their targets.
constexpr int kIds[] = {0, 1, 2, 8, 9, 10};
constexpr std::size_t kCount = std::size(kIds);

// A small table on an engine with an armed spread whose centre ball is 8.
// Every ball starts asleep.
struct SpreadTable {
  SpreadTable() {
    const BallSetup setups[kCount] = {
        {F3(-8, 0, 0), F3(25, 0, 0)}, {F3(5, 0, 0), F3(3, 0, 0), {}, F3(1.5f, 0, 0)},
        {F3(6, 0, 0.6f)},             {F3(8, 0, 0)},
        {F3(7.3f, 0, 1.5f)},          {F3(7.3f, 0, -1.5f)},
    };
    for (std::size_t i = 0; i < kCount; ++i) {
      Place(balls[i], kIds[i], setups[i]);
      balls[i].SetIsAwake(false);
      engine.AddItem(&balls[i]);
    }
    balls[2].SetRandomPowerFactor(F3(0.3f, 0, 0.2f));  // weighs nothing
    breaker.SetCenterBallId(8);
    breaker.SetAfterActions([this](PoolEngine* e) { afterActions.push_back(e); });
    breaker.Install(&engine);
  }
  ~SpreadTable() { breaker.Uninstall(); }

  Ball* ById(int id) {
    for (Ball& b : balls) {
      if (b.BallID() == id) return &b;
    }
    return nullptr;
  }
  void Contact(int mainId, int viceId) {
    Fix64Vec3 n = Fix64Vec3::UnitX;
    breaker.WaitForCollidingModifier(ById(mainId), ById(viceId), n);
  }
  std::array<Fix64Vec3, kCount> Impulses() const {
    std::array<Fix64Vec3, kCount> out;
    for (std::size_t i = 0; i < kCount; ++i) out[i] = balls[i].LinearImpulse();
    return out;
  }
  int AwakeCount() const {
    int n = 0;
    for (const Ball& b : balls) n += b.IsAwake() ? 1 : 0;
    return n;
  }

  PoolEngine engine;
  std::array<Ball, kCount> balls;
  FakeBreaking breaker;
  std::vector<PoolEngine*> afterActions;
};

using Impulses = std::array<Fix64Vec3, kCount>;

const Impulses kBefore = {Fix64Vec3::Zeros, F3(1.5f, 0, 0), {}, {}, {}, {}};

struct SpreadCase {
  const char* name;
  int seed;
  int mainId, viceId;
  Impulses impulses;  // in the order of kIds
};

TEST(FakeBreakingTest, ImpulsesOfTheSpread) {
  // Seeds 0 and -3 pass the narrowing test (mod 10 <= 6): balls 9 and 10 are
  // narrowed; seed 7 never narrows. The cue ball gets nothing.
  const Fix64Vec3 upperNarrowed = R3(0x7CE782C, 0, 0x3F6D831DC);
  const Fix64Vec3 lowerNarrowed = R3(0x13842C70, 0, -0x9E91C7CAALL);
  const Fix64Vec3 apex = R3(-0x15480015F1LL, 0, 0);
  const Fix64Vec3 ordinary = R3(-0xD6913F6B0LL, 0, 0x66FE0A09C);
  const Fix64Vec3 centre = R3(-0x15999957FLL, 0, 0);
  const SpreadCase cases[] = {
      {"cue ball main, seed 0", 0, 0, 1, {Fix64Vec3::Zeros, apex, ordinary, centre, upperNarrowed, lowerNarrowed}},
      {"cue ball vice, seed 0", 0, 1, 0, {Fix64Vec3::Zeros, apex, ordinary, centre, upperNarrowed, lowerNarrowed}},
      {"cue ball main, seed -3", -3, 0, 1, {Fix64Vec3::Zeros, apex, ordinary, centre, upperNarrowed, lowerNarrowed}},
      {"cue ball main, seed 7",
       7,
       0,
       1,
       {Fix64Vec3::Zeros, apex, ordinary, centre, R3(0x1A059084, 0, 0x30CA64F9E), R3(0x410DE94D, 0, -0x79F9FC70CLL)}},
      // Two object balls: the main ball (1, at speed 3) stands for the cue
      // ball, yet is pushed like the others; ball 2 is the hit ball.
      {"object balls, seed 0",
       0,
       1,
       2,
       {Fix64Vec3::Zeros, R3(-0x189999C36LL, 0, -0x2EA7EFBELL), R3(-0x1EE5CFC36LL, 0, 0x944F18DF),
        R3(-0x1BA5E300LL, 0, 0x84B5DB9), R3(-0x3BF42F4LL, 0, 0x6D9A6BC8), R3(-0x95E2761LL, 0, -0x14EE61074LL)}},
  };
  for (const SpreadCase& c : cases) {
    SCOPED_TRACE(c.name);
    SpreadTable table;
    table.breaker.SetRandomSeed(c.seed);
    table.Contact(c.mainId, c.viceId);
    EXPECT_FALSE(table.breaker.Enabled());
    EXPECT_EQ(table.afterActions, std::vector<PoolEngine*>{&table.engine});
    EXPECT_EQ(table.Impulses(), c.impulses);
    EXPECT_EQ(table.AwakeCount(), static_cast<int>(kCount));  // the cue ball too
  }
}

TEST(FakeBreakingTest, ActsOnceAndOnlyWhenArmedAndInstalled) {
  struct Case {
    const char* name;
    bool enabled;
    bool installed;
    int centreId;
  };
  // Disarmed, not installed, or without a centre ball among the set: no ball
  // moves or wakes; only a missing centre ball still disarms.
  const Case cases[] = {
      {"disarmed", false, true, 8},
      {"not installed", true, false, 8},
      {"no such centre ball", true, true, 3},
      {"no centre ball (-1)", true, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SpreadTable table;
    table.breaker.SetEnabled(c.enabled);
    table.breaker.SetCenterBallId(c.centreId);
    if (!c.installed) table.breaker.Uninstall();
    table.Contact(0, 1);
    EXPECT_EQ(table.Impulses(), kBefore);
    EXPECT_EQ(table.AwakeCount(), 0);
    EXPECT_TRUE(table.afterActions.empty());
    EXPECT_EQ(table.breaker.Enabled(), c.enabled && !c.installed);
  }

  // Armed, through the engine's after-solve chain: the first ball-ball
  // contact spreads, the next does nothing more; a ball-cushion contact is
  // not seen.
  SpreadTable table;
  PoolTest::TestWall wall(0, Fix64(5));
  Fix64 t = Fix64::One;
  Fix64Vec3 n = Fix64Vec3::UnitX;
  table.engine.WaitForColliding.Invoke(table.ById(0), &wall, t, n);
  EXPECT_TRUE(table.breaker.Enabled());
  table.engine.WaitForColliding.Invoke(table.ById(0), table.ById(1), t, n);
  EXPECT_FALSE(table.breaker.Enabled());
  const Impulses once = table.Impulses();
  EXPECT_NE(once, kBefore);
  table.engine.WaitForColliding.Invoke(table.ById(0), table.ById(1), t, n);
  EXPECT_EQ(table.Impulses(), once);
  EXPECT_EQ(table.afterActions.size(), 1u);
}

TEST(FakeBreakingTest, TheSpreadSetCanBeGiven) {
  SpreadTable table;
  // Only the cue, apex and centre balls; the engine's other balls stay.
  const std::array<IBall*, 3> set = {table.ById(0), table.ById(1), table.ById(8)};
  table.breaker.SetBalls([&set] { return std::span<IBall* const>(set); });
  EXPECT_EQ(table.breaker.GetCenterBall(), table.ById(8));
  table.Contact(0, 1);
  const Impulses expected = {Fix64Vec3::Zeros, R3(-0x15480015F1LL, 0, 0), {}, R3(-0x15999957FLL, 0, 0), {}, {}};
  EXPECT_EQ(table.Impulses(), expected);
  EXPECT_EQ(table.AwakeCount(), 3);
}

TEST(FakeBreakingTest, CentreBall) {
  SpreadTable table;
  EXPECT_EQ(table.breaker.GetCenterBall(), table.ById(8));
  EXPECT_TRUE(table.breaker.IsCenterBall(table.ById(8)));
  EXPECT_FALSE(table.breaker.IsCenterBall(table.ById(9)));
  // A negative id names no ball, not even a ball whose id was never set.
  table.ById(9)->SetBallID(-1);
  table.breaker.SetCenterBallId(-1);
  EXPECT_FALSE(table.breaker.IsCenterBall(table.ById(-1)));
  EXPECT_EQ(table.breaker.GetCenterBall(), nullptr);
  // Not installed and without a set: no balls.
  FakeBreaking loose;
  int count = 0;
  for (IBall* b : loose.GetBreakedBalls()) count += b != nullptr ? 1 : 0;
  EXPECT_EQ(count, 0);
}

TEST(FakeBreakingTest, CopiesIntoAnotherEngine) {
  SpreadTable table;
  table.breaker.SetRandomSeed(5);
  table.breaker.SetEnabled(false);
  PoolEngine mirror;
  std::unique_ptr<IPoolFakeBreaker> clone = table.breaker.CloneFakeBreak(&mirror);
  auto* copy = dynamic_cast<FakeBreaking*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->Engine(), &mirror);
  EXPECT_EQ(mirror.WaitForColliding.Count(), 2u);  // the pot check, then the copy
  EXPECT_FALSE(copy->Enabled());
  EXPECT_EQ(copy->CenterBallId(), 8);
  EXPECT_EQ(copy->RandomSeed(), 0);  // not copied
  ASSERT_TRUE(copy->AfterActions());
  copy->AfterActions()(&mirror);
  EXPECT_EQ(table.afterActions, std::vector<PoolEngine*>{&mirror});

  // Taking over settings: itself (nothing to do), another spread, nothing,
  // and a break modifier of another kind.
  table.breaker.SetEnabled(true);
  table.breaker.SetCenterBallId(4);
  EXPECT_TRUE(copy->TryCloneFrom(copy));
  EXPECT_FALSE(copy->Enabled());
  EXPECT_TRUE(copy->TryCloneFrom(&table.breaker));
  EXPECT_TRUE(copy->Enabled());
  EXPECT_EQ(copy->CenterBallId(), 4);
  EXPECT_EQ(copy->Engine(), &mirror);
  EXPECT_FALSE(copy->TryCloneFrom(nullptr));
  AngPowRandBreakModifier other;
  other.SetEnabled(false);
  EXPECT_FALSE(copy->TryCloneFrom(&other));
  EXPECT_TRUE(copy->Enabled());
  clone.reset();
  EXPECT_EQ(mirror.WaitForColliding.Count(), 1u);  // a destroyed copy leaves its engine
}

// ---- the break on the standard table -------------------------------------------------------

// Counts the ball-ball contacts of an engine.
class ContactCounter : public BallBallModifier {
 public:
  void OnCollidingModifier(IBall*, IBall*, Fix64Vec3&) override {}
  void WaitForCollidingModifier(IBall*, IBall*, Fix64Vec3&) override { ++contacts; }
  int contacts = 0;
};

class BreakOnTheTable : public PoolTest::StandardTable {
 protected:
  // Strikes the cue ball straight at the apex and steps until the first
  // ball-ball contact; returns the number of balls awake after that step.
  int AwakeAfterFirstContact(bool armed) {
    PoolEngine& engine = TableEngine();
    engine.SetInjectSolveColliding([this](IPhysicsObject* m, IPhysicsObject* v, Fix64& t, Fix64Vec3& n) {
      responses.SingleCollisionSolve(m, v, t, n);
    });
    FakeBreaking breaker;
    breaker.SetCenterBallId(8);
    breaker.SetEnabled(armed);
    breaker.Install(&engine);
    ContactCounter counter;
    counter.Install(&engine);
    BallWithId(0)->SetLinearVelocity(F3(0, 0, 40));
    for (int step = 0; step < 200 && counter.contacts == 0; ++step) engine.PushOneFrame();
    EXPECT_GT(counter.contacts, 0);
    EXPECT_FALSE(breaker.Enabled());
    int awake = 0;
    for (Ball* b : table_.balls) awake += b->IsAwake() ? 1 : 0;
    counter.Uninstall();
    breaker.Uninstall();
    return awake;
  }

  PhysicsSimulator simulator;
  CollisionResponses::PottedBallMap potted;
  CollisionResponses responses{simulator, potted};
};

TEST_F(BreakOnTheTable, ArmedTheFirstContactWakesTheWholeRack) {
  ASSERT_EQ(table_.balls.size(), 16u);
  EXPECT_EQ(AwakeAfterFirstContact(true), 16);
}

TEST_F(BreakOnTheTable, DisarmedTheRackIsLeftToTheContacts) {
  // Only the cue ball and the apex ball take part in the first contact.
  EXPECT_EQ(AwakeAfterFirstContact(false), 2);
}

}  // namespace
