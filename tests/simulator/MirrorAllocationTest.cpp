// Once warm, a step of a mirror allocates nothing: a break predicted again
// from the same rack, every step counted (the responses, the modifiers, the
// scripted break, ghosts potted and leaving the mirror's engine, the
// de-overlap). Warm means two predictions: a reset hands the grid's recycled
// linker lists to the ghosts in the opposite order, so each list needs two
// rounds to reach the size that any ghost needs. The reset itself is not a
// step; what it allocates (the engine gives up its ball layer's storage when
// the layer is cleared) is recorded as a property of the test. Every
// allocation of this test program is counted.

#include <gtest/gtest.h>

#include "ShotSet.h"
#include "ShotTable.h"
#include "simulator/MirrorPool.h"
#include "support/AllocationCounter.h"

namespace {

using namespace ShotRunner;
using Orvane::PoolPhysics::MirrorPool;

struct Counted {
  int steps = 0;
  long stepAllocations = 0;
  long resetAllocations = 0;
  int potted = 0;
};

Counted PredictBreak(ShotTable& table, const Shot& shot) {
  table.Rack(shot.cue, shot.armBreak);
  MirrorPool* mirror = table.Simulator().GetMirror("allocation", false);
  Counted c;
  const long beforeReset = TestSupport::AllocationCount();
  mirror->ResetPool();
  c.resetAllocations = TestSupport::AllocationCount() - beforeReset;
  // The cue striker's impulse, taken from the table's cue ball.
  table.Strike(shot);
  Ball* cue = table.BallWithId(0);
  mirror->StrikeBall(cue->LinearVelocity(), cue->AngularVelocity(), 0);
  while (!mirror->IsTracingEnd()) {
    const long before = TestSupport::AllocationCount();
    mirror->PushOneFrameCore();
    c.stepAllocations += TestSupport::AllocationCount() - before;
    ++c.steps;
  }
  c.potted = 16 - static_cast<int>(mirror->BallsInPool().size());
  return c;
}

TEST(MirrorAllocation, AWarmMirrorPredictsABreakWithoutAllocating) {
  TableLayout layout;
  std::string error;
  ASSERT_TRUE(ShotTable::LoadStandard(layout, error)) << error;
  ShotTable table(layout);
  const Shot shot = DeterminismShots().front();  // the straight break, spread armed
  const Counted warm = PredictBreak(table, shot);
  PredictBreak(table, shot);
  const Counted again = PredictBreak(table, shot);
  EXPECT_EQ(again.steps, warm.steps);
  EXPECT_EQ(again.potted, warm.potted);
  ASSERT_GT(again.potted, 0);
  ASSERT_GT(again.steps, 100);
  EXPECT_EQ(again.stepAllocations, 0);
  ::testing::Test::RecordProperty("resetAllocations", static_cast<int>(again.resetAllocations));
}

}  // namespace
