// Once warm, the steps of a shot with the real responses allocate nothing:
// ball-ball exchanges with their modifiers, cushion rebounds, pots with
// their record, and the scripted break spread. Each shot is played twice
// from the same start; only the steps of the second run are counted. Every
// allocation of this test program is counted.

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Ball.h"
#include "poolphysics/StandardTableFixture.h"
#include "simulator/CollisionResponses.h"
#include "simulator/FakeBreaking.h"
#include "simulator/PhysicsSimulator.h"
#include "support/AllocationCounter.h"

namespace {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using Orvane::PoolPhysics::Ball;
using Orvane::PoolPhysics::CollisionResponses;
using Orvane::PoolPhysics::FakeBreaking;
using Orvane::PoolPhysics::PhysicsSimulator;
using Orvane::PoolPhysics::PoolEngine;

class ResponsesAllocation : public PoolTest::StandardTable {
 protected:
  void SetUp() override {
    PoolTest::StandardTable::SetUp();
    potted.Reserve(16);
    for (Ball* b : table_.balls) start.push_back(b->Position());
    PoolEngine& engine = TableEngine();
    engine.SetInjectSolveColliding([this](IPhysicsObject* m, IPhysicsObject* v, Fix64& t, Fix64Vec3& n) {
      responses.SingleCollisionSolve(m, v, t, n);
    });
  }

  // Every ball back at rest at its start, in the engine again.
  void Rack() {
    for (std::size_t i = 0; i < table_.balls.size(); ++i) {
      Ball* b = table_.balls[i];
      b->Reset();
      b->SetPosition(start[i]);
      b->RefreshAABB();
      TableEngine().AddItem(b);
    }
  }

  // Plays the shot to rest (or 600 steps); returns the allocations of its
  // steps and the number of contacts.
  long Play(const Fix64Vec3& cueVelocity, int& contacts) {
    PoolEngine& engine = TableEngine();
    BallWithId(0)->SetLinearVelocity(cueVelocity);
    contacts = 0;
    const long before = TestSupport::AllocationCount();
    for (int i = 0; i < 600; ++i) {
      engine.PushOneFrame();
      contacts += static_cast<int>(engine.Collisions().size());
      bool moving = false;
      for (Ball* b : table_.balls) moving = moving || b->IsAwake();
      if (!moving) break;
    }
    return TestSupport::AllocationCount() - before;
  }

  PhysicsSimulator simulator;
  CollisionResponses::PottedBallMap potted;
  CollisionResponses responses{simulator, potted};
  std::vector<Fix64Vec3> start;
};

TEST_F(ResponsesAllocation, TheBreakAllocatesNothingOnceWarm) {
  FakeBreaking breaker;
  breaker.SetCenterBallId(8);
  breaker.Install(&TableEngine());
  int warmContacts = 0;
  int contacts = 0;
  Play(Fix64Vec3(0.0f, 0.0f, 60.0f), warmContacts);
  Rack();
  breaker.SetEnabled(true);
  EXPECT_EQ(Play(Fix64Vec3(0.0f, 0.0f, 60.0f), contacts), 0);
  EXPECT_EQ(contacts, warmContacts);  // the same shot again
  EXPECT_GT(contacts, 20);
  EXPECT_FALSE(breaker.Enabled());
  breaker.Uninstall();
}

TEST_F(ResponsesAllocation, ABankShotIntoAPocketAllocatesNothingOnceWarm) {
  for (Ball* b : table_.balls) {
    if (b->BallID() != 0) TableEngine().RemoveItem(b);
  }
  Ball* cue = BallWithId(0);
  const Fix64Vec3 cueStart = cue->Position();
  int warmContacts = 0;
  int contacts = 0;
  Play(Fix64Vec3(42.8f, 0.0f, 13.9f), warmContacts);
  ASSERT_TRUE(cue->IsPotted());
  cue->Reset();
  cue->SetPosition(cueStart);
  cue->RefreshAABB();
  TableEngine().AddItem(cue);
  EXPECT_EQ(Play(Fix64Vec3(42.8f, 0.0f, 13.9f), contacts), 0);
  EXPECT_EQ(contacts, warmContacts);
  EXPECT_TRUE(cue->IsPotted());
  EXPECT_EQ(potted.Count(), 1);
}

}  // namespace
