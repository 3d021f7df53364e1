// Once warm, a step of the pool engine allocates nothing: records come from
// their free lists, the grid's lists and the candidate set keep their
// storage. Every allocation of this test program is counted.

#include <gtest/gtest.h>

#include <cstddef>

#include "BoxTable.h"
#include "support/AllocationCounter.h"

namespace {

TEST(StepAllocationTest, AWarmStepAllocatesNothing) {
  PoolTest::BoxTable table;
  int contacts = 0;
  for (int i = 0; i < 400; ++i) table.engine.PushOneFrame();
  const long before = TestSupport::AllocationCount();
  EXPECT_GT(before, 0);  // the counter sees the warm-up
  for (int i = 0; i < 400; ++i) {
    table.engine.PushOneFrame();
    contacts += static_cast<int>(table.engine.Collisions().size());
  }
  const long after = TestSupport::AllocationCount();
  EXPECT_EQ(after - before, 0);
  EXPECT_GT(contacts, 0);
}

}  // namespace
