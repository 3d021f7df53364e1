// The rolling table of a mirror (the roll of a ball that only rolls,
// tabulated once per drag factor), the rolling fast-forward that uses it, and
// the time-sliced pushes of a whole mirror over several display frames.

#include <gtest/gtest.h>

#include <vector>

#include "SimulatorTableFixture.h"
#include "engine/Routine.h"
#include "fixedmath/Exceptions.h"
#include "simulator/MirrorPool.h"
#include "simulator/RollingPreCalculator.h"

namespace {

using namespace SimTest;
using Orvane::PoolPhysics::GhostBall;
using Orvane::PoolPhysics::IBall;
using Orvane::PoolPhysics::MirrorPool;
using Orvane::PoolPhysics::PhysicsConstants;
using Orvane::PoolPhysics::PoolModifier;
using Orvane::PoolPhysics::RollingPreCalculator;
using Orvane::PoolPhysics::RollingProperty;
using List = RollingPreCalculator::List;

// ---- the table -----------------------------------------------------------------------------

TEST(RollingTable, TheDefaultTableStartsAtRestDistanceAndFullSpeedAndRisesStrictly) {
  RollingPreCalculator calculator;
  EXPECT_EQ(calculator.BallDragFactor(), PhysicsConstants::BALL_DRAG_FACTOR);
  const List& list = calculator.GetPreRolling(Fix64::One);
  // N = 3 x 105 steps at most.
  EXPECT_EQ(3 * static_cast<int64_t>(Fix64::Sqrt(Fix64::One / PhysicsConstants::BALL_DRAG_FACTOR)), 315);
  ASSERT_GT(list.size(), 20u);
  EXPECT_LE(list.size(), 315u);
  EXPECT_EQ(list.front(), (RollingProperty{Fix64::Zero, Fix64::One, Fix64::Zero}));
  EXPECT_EQ(list.front().ToString(), "( AP: 0, VR: 1, DR: 0 )");
  for (std::size_t i = 1; i < list.size(); ++i) {
    EXPECT_GT(list[i].DisplRatio, list[i - 1].DisplRatio) << i;
    EXPECT_GT(list[i].AccPower, list[i - 1].AccPower) << i;
    EXPECT_LT(list[i].VelRatio, list[i - 1].VelRatio) << i;
  }
  // While a step moves the ball more than a sixteenth of a full-speed step,
  // every step has its record: the first ones are one drag apart.
  for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(list[i].AccPower, PhysicsConstants::BALL_DRAG_FACTOR * Fix64(static_cast<int>(i))) << i;
  EXPECT_EQ(calculator.GetRollingSpeedRadio(Fix64::One), list.back().DisplRatio);
}

TEST(RollingTable, AnEqualDragFactorKeepsTheListsAndAnotherRebuildsEveryOne) {
  RollingPreCalculator calculator;
  const List& one = calculator.GetPreRolling(Fix64::One);
  const List& half = calculator.GetPreRolling(Fix64(0.5f));
  const List oneBefore = one;
  const List halfBefore = half;
  const RollingProperty* data = one.data();
  calculator.SetBallDragFactor(PhysicsConstants::BALL_DRAG_FACTOR);
  EXPECT_EQ(one.data(), data);
  EXPECT_EQ(one, oneBefore);

  const Fix64 k = PhysicsConstants::BALL_DRAG_FACTOR * Fix64(4);
  calculator.SetBallDragFactor(k);
  RollingPreCalculator fresh(k);
  EXPECT_EQ(&calculator.GetPreRolling(Fix64::One), &one);  // in place
  EXPECT_EQ(one, fresh.GetPreRolling(Fix64::One));
  EXPECT_EQ(half, fresh.GetPreRolling(Fix64(0.5f)));
  EXPECT_NE(one, oneBefore);
  EXPECT_NE(half, halfBefore);
  EXPECT_EQ(calculator.Multipliers().size(), 2u);
  calculator.Release();
  EXPECT_EQ(calculator.Multipliers(), std::vector<Fix64>{Fix64::One});
}

TEST(RollingTable, ADragSoLargeThatTheTableIsEmptyHasNoRollingDistance) {
  RollingPreCalculator calculator(Fix64(2));
  EXPECT_TRUE(calculator.GetPreRolling(Fix64::One).empty());
  EXPECT_THROW(calculator.GetRollingSpeedRadio(Fix64::One), Orvane::InvalidOperationException);
}

TEST(RollingTable, TheIndexOfASimulationCountIsTheFirstRecordNotBelowIt) {
  RollingPreCalculator calculator;
  const List& list = calculator.GetPreRolling(Fix64::One);
  struct Case {
    Fix64 count;
    int index;
  };
  const Case cases[] = {
      {Fix64::Zero, 0},
      {list[5].AccPower, 5},
      {list[5].AccPower - Fix64::Epsilon, 5},
      {list[5].AccPower + Fix64::Epsilon, 6},
      {list.back().AccPower, static_cast<int>(list.size()) - 1},
      {list.back().AccPower + Fix64::One, 0},  // beyond the table: its first record
  };
  for (const Case& c : cases) EXPECT_EQ(MirrorPool::IndexOfSimulationCount(list, c.count), c.index) << c.count.RawValue();
  EXPECT_EQ(MirrorPool::IndexOfSimulationCount({}, Fix64::One), 0);
}

// ---- the fast-forward ------------------------------------------------------------------------

class FastForward : public SimulatorTable {
 protected:
  void SetUp() override {
    LoadStandard();
    mirror = Sim().GetMirror();
  }
  GhostBall* Rolling(int id, const Fix64Vec3& at, const Fix64Vec3& velocity) {
    mirror->SetBallsByPositions(std::vector<std::pair<int, Fix64Vec3>>{{id, at}});
    GhostBall* g = mirror->GhostOf(id);
    g->SetLinearVelocity(velocity);
    const Fix64 k = PhysicsConstants::DEFAULT_INVERSE_RADIUS;
    g->SetAngularVelocity(Fix64Vec3(velocity.z * k, Fix64::Zero, -velocity.x * k));
    g->Wake();
    g->VelocityIntegration(PhysicsConstants::FIXED_DELTA_TIME);
    EXPECT_TRUE(g->IsOnlyRolling());
    return g;
  }
  MirrorPool* mirror = nullptr;
};

TEST_F(FastForward, ARollWithNothingInItsPathEndsAtTheTablesDistanceAtRest) {
  GhostBall* g = Rolling(0, V(-3, 0, -15), V(1, 0, 3));
  const List& list = mirror->GetRollingPreCalculator().GetPreRolling(Fix64::One);
  const std::size_t i0 = static_cast<std::size_t>(MirrorPool::IndexOfSimulationCount(list, g->SimulationCount()));
  const Fix64Vec3 u = g->LinearVelocity() / list[i0].VelRatio;
  const Fix64Vec3 expected = g->Position() + u * (list.back().DisplRatio - list[i0].DisplRatio);
  IPhysicsObject* hit = g;
  Fix64 t;
  Fix64Vec3 n;
  EXPECT_FALSE(mirror->FastPushRollingBallToEnd(g, hit, t, n));
  EXPECT_EQ(hit, nullptr);
  EXPECT_EQ(g->Position(), expected);
  EXPECT_EQ(g->LinearVelocity(), Fix64Vec3::Zeros);
  EXPECT_EQ(g->AngularVelocity(), Fix64Vec3::Zeros);
  EXPECT_EQ(g->VelocityInOneFrame(), Fix64Vec3::Zeros);
  EXPECT_TRUE(g->IsAwake());  // its next friction step stops it
}

TEST_F(FastForward, TheTabulatedRollEndsWhereStepByStepRollingEnds) {
  // Both balls complete their first rolling frame; then one is forwarded,
  // the other stepped frame by frame to rest.
  GhostBall* fast = Rolling(0, V(-3, 0, -15), V(1, 0, 4));
  const Fix64Vec3 start = fast->Position();
  fast->TransformIntegration(PhysicsConstants::FIXED_DELTA_TIME);
  IPhysicsObject* hit = nullptr;
  Fix64 t;
  Fix64Vec3 n;
  mirror->FastPushRollingBallToEnd(fast, hit, t, n);
  const Fix64Vec3 jumped = fast->Position();

  GhostBall* slow = Rolling(0, V(-3, 0, -15), V(1, 0, 4));
  ASSERT_EQ(slow->Position(), start);
  Fix64 t2;
  Fix64Vec3 n2;
  IPhysicsObject* hit2 = nullptr;
  slow->TransformIntegration(PhysicsConstants::FIXED_DELTA_TIME);
  while (mirror->PushSingleBallFrame_base(slow, t2, n2, hit2)) {
  }
  EXPECT_EQ(hit2, nullptr);
  // The table runs the roll out to its end, past the speed at which a
  // stepped ball is stopped (0.24 per second): a little further, never
  // shorter, and along the same line.
  const Fix64Vec3 fastWay = jumped - start;
  const Fix64Vec3 slowWay = slow->Position() - start;
  EXPECT_GE(fastWay.z, slowWay.z);
  EXPECT_LT(static_cast<double>((fastWay - slowWay).GetMagnitude()), 0.01 * static_cast<double>(slowWay.GetMagnitude()));
  EXPECT_NEAR(static_cast<double>(fastWay.x * Fix64(4)), static_cast<double>(fastWay.z), 1e-6);
  EXPECT_GT(jumped.z, start.z + Fix64(8));
}

TEST_F(FastForward, ARollIntoAPocketIsForwardedToJustBeforeItAndThenPotted) {
  // Toward the right side pocket, centre (10.2, 0, 0).
  GhostBall* g = Rolling(0, V(2, 0, 0), V(6, 0, 0));
  IPhysicsObject* hit = nullptr;
  Fix64 t;
  Fix64Vec3 n;
  ASSERT_TRUE(mirror->FastPushRollingBallToEnd(g, hit, t, n));
  EXPECT_EQ(hit, Sim().GetPockets()[1]);
  EXPECT_TRUE(g->IsPotted());
  EXPECT_LT(t, Fix64::One);
}

TEST_F(FastForward, ARollIntoABallSolvesTheContact) {
  mirror->SetBallsByPositions(std::vector<std::pair<int, Fix64Vec3>>{{0, V(0, 0, -12)}, {5, V(0, 0, -6)}});
  GhostBall* g = mirror->GhostOf(0);
  g->SetLinearVelocity(V(0, 0, 5));
  g->SetAngularVelocity(Fix64Vec3(Fix64(5) * PhysicsConstants::DEFAULT_INVERSE_RADIUS, Fix64::Zero, Fix64::Zero));
  g->Wake();
  g->VelocityIntegration(PhysicsConstants::FIXED_DELTA_TIME);
  ASSERT_TRUE(g->IsOnlyRolling());
  IPhysicsObject* hit = nullptr;
  Fix64 t;
  Fix64Vec3 n;
  ASSERT_TRUE(mirror->FastPushRollingBallToEnd(g, hit, t, n));
  GhostBall* five = mirror->GhostOf(5);
  EXPECT_EQ(hit, five);
  EXPECT_TRUE(five->IsAwake());
  EXPECT_GT(five->LinearVelocity().z + five->LinearImpulse().z, Fix64::Zero);
  // Not a rolling, awake ball: nothing.
  EXPECT_FALSE(mirror->FastPushRollingBallToEnd(five, hit, t, n));
  EXPECT_EQ(hit, nullptr);
}

TEST_F(FastForward, WithAnEmptyTableTheRollIsSteppedFrameByFrame) {
  GhostBall* g = Rolling(0, V(2, 0, 0), V(6, 0, 0));
  mirror->RefreshRollingTracePrecalculate(Fix64(2));
  ASSERT_TRUE(mirror->GetRollingPreCalculator().GetPreRolling(Fix64::One).empty());
  IPhysicsObject* hit = nullptr;
  Fix64 t;
  Fix64Vec3 n;
  EXPECT_TRUE(mirror->FastPushRollingBallToEnd(g, hit, t, n));  // into the pocket all the same
  EXPECT_EQ(hit, Sim().GetPockets()[1]);
  mirror->RefreshRollingTracePrecalculate(Sim().BallDragFactor());
}

// ---- time-sliced pushes -----------------------------------------------------------------------

class SlicedPush : public SimulatorTable {
 protected:
  void SetUp() override {
    LoadStandard();
    mirror = Sim().GetMirror("sliced", true);
  }
  // One display frame of the given length.
  void DisplayFrame(double seconds) {
    clock_.Advance(seconds);
    runtime_->Step();
  }
  MirrorPool* mirror = nullptr;
};

// Counts the contacts of the engine it is installed on.
class ContactCounter : public PoolModifier {
 public:
  int contacts = 0;
  ~ContactCounter() override { Uninstall(); }

 protected:
  bool OnInstall(Orvane::PoolPhysics::PoolEngine* engine) override {
    engine->WaitForColliding.Add(this, [this](IPhysicsObject*, IPhysicsObject*, Fix64&, Fix64Vec3&) { ++contacts; });
    return true;
  }
  void OnUninstall(Orvane::PoolPhysics::PoolEngine* engine) override { engine->WaitForColliding.Remove(this); }
};

TEST_F(SlicedPush, TheRecordingPushAdaptsItsPausesToASlowDisplayAndRecordsTheWholeTrace) {
  DisplayFrame(0.05);  // 20 frames per second
  mirror->StrikeBall(V(0, 0, 60), Fix64Vec3::Zeros, 0);
  int begun = 0;
  int completed = 0;
  ContactCounter counter;
  Engine::RoutineHandle handle = Sim().StartRoutine(mirror->PushToEndCoroutine(
      [&begun](MirrorPool&) { ++begun; }, [&completed](MirrorPool&) { ++completed; }, {&counter}));
  // It ran up to its first pause: 60 frames, the pause lowered to 30.
  EXPECT_EQ(begun, 1);
  EXPECT_EQ(mirror->FrameNow(), 60);
  EXPECT_EQ(mirror->ReturnFrame(), 30);
  EXPECT_TRUE(counter.Engine() == &mirror->Engine());
  EXPECT_EQ(mirror->CoroutineRecoder(), nullptr);
  DisplayFrame(0.05);
  EXPECT_EQ(mirror->FrameNow(), 90);
  EXPECT_EQ(mirror->ReturnFrame(), 20);  // 30 + 200 - 230 = 0, raised to the floor
  int frames = 2;
  while (handle.IsRunning() && frames < 1000) {
    DisplayFrame(0.05);
    ++frames;
  }
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(counter.Engine(), nullptr);
  EXPECT_GT(counter.contacts, 0);
  EXPECT_TRUE(mirror->SpeedTested());
  ASSERT_NE(mirror->CoroutineRecoder(), nullptr);

  // The same trace as an unsliced push from the same start.
  const MirrorPool::Recorder sliced = *mirror->CoroutineRecoder();
  const int slicedFrames = mirror->FrameNow();
  mirror->ResetPool();
  mirror->StrikeBall(V(0, 0, 60), Fix64Vec3::Zeros, 0);
  MirrorPool::Recorder whole;
  mirror->PushToEnd(&whole);
  EXPECT_EQ(mirror->FrameNow(), slicedFrames);
  EXPECT_EQ(whole, sliced);
  EXPECT_EQ(sliced.at(0).size(), static_cast<std::size_t>(slicedFrames + 1));
}

TEST_F(SlicedPush, TheRecordingPushLengthensItsPausesOnAFastDisplay) {
  DisplayFrame(1.0 / 60.0);
  mirror->StrikeBall(V(0, 0, 60), Fix64Vec3::Zeros, 0);
  Sim().StartRoutine(mirror->PushToEndCoroutine());
  EXPECT_EQ(mirror->FrameNow(), 60);
  EXPECT_EQ(mirror->ReturnFrame(), 70);
}

TEST_F(SlicedPush, TheConditionPushGrowsItsPauseAtItsFirstSixPausesOnAFastDisplay) {
  // A ball that keeps rolling for its thousand steps.
  Sim().SetBallDragFactor(Fix64(1e-6f));
  mirror->ResetPool();
  mirror->StrikeBall(V(30, 0, 7), Fix64Vec3::Zeros, 0);
  DisplayFrame(1.0 / 60.0);
  bool stop = false;
  Engine::RoutineHandle handle =
      Sim().StartRoutine(mirror->CoroutinePush_condition([&stop](MirrorPool&) { return stop; }));
  // Pauses of 60, 70, ... 120 frames; each pause's count starts 10 frames
  // short (elapsed - P), so the frames between pauses are 60, 80, 90, 100,
  // 110, 120, 130, then 120 for good.
  std::vector<int> at = {mirror->FrameNow()};
  for (int i = 0; i < 8; ++i) {
    DisplayFrame(1.0 / 60.0);
    at.push_back(mirror->FrameNow());
  }
  EXPECT_EQ(at, (std::vector<int>{60, 140, 230, 330, 440, 560, 690, 810, 930}));
  stop = true;
  DisplayFrame(1.0 / 60.0);
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_EQ(mirror->FrameNow(), 930);  // the condition is asked before any further frame
  Sim().SetBallDragFactor(PhysicsConstants::BALL_DRAG_FACTOR);
  EXPECT_THROW(mirror->CoroutinePush_condition({}), Orvane::ArgumentNullException);
}

}  // namespace
