// A shot on the standard table with the real responses injected into a bare
// pool engine (the table simulator's own version of this shot is in
// MainTableShotTest): the cue ball rebounds from a side rail and is potted
// in the opposite side pocket, with that pocket's event, and the responses
// record the pot.

#include <gtest/gtest.h>

#include <vector>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Ball.h"
#include "poolphysics/BallCushionModifier.h"
#include "poolphysics/StandardTableFixture.h"
#include "simulator/CollisionResponses.h"
#include "simulator/PhysicsSimulator.h"

namespace {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using Orvane::PoolPhysics::Ball;
using Orvane::PoolPhysics::BallCushionModifier;
using Orvane::PoolPhysics::CollisionResponses;
using Orvane::PoolPhysics::IBall;
using Orvane::PoolPhysics::ICushion;
using Orvane::PoolPhysics::IPocket;
using Orvane::PoolPhysics::PhysicsSimulator;
using Orvane::PoolPhysics::Pocket;
using Orvane::PoolPhysics::PoolEngine;

// What a cushion contact did to the ball: the cushion, the ball's velocity
// before the contact and after its impulses.
struct CushionHit {
  int cushion;
  Fix64Vec3 before;
  Fix64Vec3 after;
};

class CushionRecorder : public BallCushionModifier {
 public:
  void OnCollidingModifier(IBall*, ICushion*, Fix64Vec3&) override {}
  void WaitForCollidingModifier(IBall* ball, ICushion* cushion, Fix64Vec3&) override {
    hits.push_back({cushion->ColliIndex(), ball->LinearVelocity(), ball->LinearVelocity() + ball->LinearImpulse()});
  }
  std::vector<CushionHit> hits;
};

struct Pot {
  IBall* ball;
  IPocket* pocket;
  int hitsBefore;
};

class TableShot : public PoolTest::StandardTable {
 protected:
  PhysicsSimulator simulator;
  CollisionResponses::PottedBallMap potted;
  CollisionResponses responses{simulator, potted};
};

TEST_F(TableShot, TheCueBallReboundsAndIsPottedWithItsPocketsEvent) {
  PoolEngine& engine = TableEngine();
  engine.SetInjectSolveColliding([this](IPhysicsObject* m, IPhysicsObject* v, Fix64& t, Fix64Vec3& n) {
    responses.SingleCollisionSolve(m, v, t, n);
  });
  Ball* cue = BallWithId(0);
  for (Ball* b : table_.balls) {
    if (b != cue) engine.RemoveItem(b);  // an empty table but for the cue ball
  }
  CushionRecorder recorder;
  recorder.Install(&engine);
  std::vector<Pot> pots;
  for (Pocket* pocket : table_.pockets) {
    pocket->EventOnPot().Add(&pots, [&pots, &recorder](IBall* b, IPocket* p) {
      pots.push_back({b, p, static_cast<int>(recorder.hits.size())});
    });
  }

  // From the head string, up and to the right at 45 per second: into the
  // right head side rail (cushion 2), then across into the left side pocket
  // (pocket 4).
  cue->SetLinearVelocity(Fix64Vec3(42.8f, 0.0f, 13.9f));
  int steps = 0;
  while (steps < 1000 && cue->IsInGame()) {
    engine.PushOneFrame();
    ++steps;
  }

  ASSERT_EQ(recorder.hits.size(), 1u);
  EXPECT_EQ(recorder.hits[0].cushion, 2);
  EXPECT_GT(recorder.hits[0].before.x, Fix64::Zero);  // into the rail (+x)
  EXPECT_LT(recorder.hits[0].after.x, Fix64::Zero);   // and back
  EXPECT_GT(recorder.hits[0].after.z, Fix64::Zero);   // still up the table

  ASSERT_EQ(pots.size(), 1u);
  EXPECT_EQ(pots[0].ball, cue);
  Pocket* side = table_.pockets[4];
  ASSERT_EQ(side->ColliIndex(), 4);
  EXPECT_EQ(pots[0].pocket, side);
  EXPECT_EQ(pots[0].hitsBefore, 1);
  EXPECT_TRUE(cue->IsPotted());
  ASSERT_EQ(potted.Count(), 1);
  EXPECT_EQ(potted.At(cue), side);
  // Placed where it meets the pocket: on the capture circle.
  const Fix64Vec3 d = cue->Position() - side->Position();
  EXPECT_NEAR(static_cast<double>(Fix64::Sqrt(d.x * d.x + d.z * d.z)), static_cast<double>(side->Radius()), 1e-6);

  // The next step drops the potted ball from the engine.
  engine.PushOneFrame();
  int inEngine = 0;
  for (IBall* b : engine.Balls()) inEngine += b != nullptr ? 1 : 0;
  EXPECT_EQ(inEngine, 0);
  for (Pocket* pocket : table_.pockets) pocket->EventOnPot().Remove(&pots);
  recorder.Uninstall();
}

}  // namespace
