// Once warm, a step of the main table allocates nothing: a whole break
// played a second time from the same rack, every step a runtime frame with
// the simulator's fixed step (responses, modifiers, scripted break, pots
// that take balls out of the engine, the de-overlap with its borrowed ghost,
// and the switch of a potted ball's scene object off, whose activation
// refresh reuses its lists). Every allocation of this test program is
// counted.

#include <gtest/gtest.h>

#include <cstddef>

#include "ShotSet.h"
#include "ShotTable.h"
#include "support/AllocationCounter.h"

namespace {

using namespace ShotRunner;

struct Counted {
  int steps = 0;
  int pots = 0;
  long quietStepAllocations = 0;  // in steps without a pot
  long potStepAllocations = 0;
};

// Plays the shot to rest, counting each step's allocations.
Counted CountedPlay(ShotTable& table, const Shot& shot) {
  table.Rack(shot.cue, shot.armBreak);
  table.Strike(shot);
  Counted c;
  while (c.steps < kShotStepLimit) {
    const std::size_t potsBefore = table.Pots().size();
    const long before = TestSupport::AllocationCount();
    table.Step();
    const long made = TestSupport::AllocationCount() - before;
    ++c.steps;
    (table.Pots().size() == potsBefore ? c.quietStepAllocations : c.potStepAllocations) += made;
    if (table.Simulator().IsAllBallsSleeping()) break;
  }
  c.pots = static_cast<int>(table.Pots().size());
  return c;
}

TEST(SimulatorAllocation, AWarmBreakAllocatesNothingPerStep) {
  TableLayout layout;
  std::string error;
  ASSERT_TRUE(ShotTable::LoadStandard(layout, error)) << error;
  ShotTable table(layout);
  const Shot shot = DeterminismShots().front();  // the straight break
  const Counted warm = CountedPlay(table, shot);
  const Counted again = CountedPlay(table, shot);
  EXPECT_EQ(again.steps, warm.steps);  // the same shot again
  EXPECT_EQ(again.pots, warm.pots);
  ASSERT_GT(again.pots, 0);
  EXPECT_EQ(again.quietStepAllocations, 0);
  EXPECT_EQ(again.potStepAllocations, 0);
}

}  // namespace
