// Once warm, a step of a pool engine on the standard table, with its real
// ball, cushion and pocket bodies, allocates nothing: the friction steps,
// the pair tests (swept spheres, cushion edges, pocket circles) and the
// summaries work in place. Every allocation of this test program is counted.

#include <gtest/gtest.h>

#include <cstddef>

#include "poolphysics/StandardTableFixture.h"
#include "support/AllocationCounter.h"

namespace {

using namespace PoolTest;

class StandardTableSteps : public StandardTable {
 protected:
  // The cue ball from its place towards the head rail; without a collision
  // response it runs through the rail, so the run meets cushion contacts.
  int Shot(PoolEngine& engine) {
    Ball* cue = BallWithId(0);
    cue->Reset();
    cue->SetPosition(F3(0, 0, -9));
    table_.striker->Strike(6.0f, Engine::Vector3(-1, 0, -3), 0.0f, Engine::Vector2(0.0f, 0.0f));
    int contacts = 0;
    for (int i = 0; i < 400; ++i) {
      engine.PushOneFrame();
      contacts += static_cast<int>(engine.Collisions().size());
    }
    return contacts;
  }
};

TEST_F(StandardTableSteps, AWarmStepAllocatesNothing) {
  PoolEngine& engine = TableEngine();
  const int warm = Shot(engine);
  const long before = TestSupport::AllocationCount();
  const int contacts = Shot(engine);
  const long after = TestSupport::AllocationCount();
  EXPECT_EQ(after - before, 0);
  EXPECT_GT(contacts, 0);
  EXPECT_EQ(contacts, warm);
}

}  // namespace
