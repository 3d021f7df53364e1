// Pockets: radius and box, the capture test, the pot operation and the
// run-time changes of a custom pocket.
//
// Golden raw values come from tests/poolphysics/model/table_model.py
// (pocket_goldens), an independent model of the fixed-point arithmetic, and
// from the radii the table's layout relies on (factor 1: 2.192982455, raw
// 0x231674C55; factor 0.5: raw 0x118B3A62A).

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "poolphysics/Ball.h"
#include "poolphysics/CustomPocket.h"
#include "poolphysics/FakeTableServices.h"
#include "poolphysics/PhysicsConstants.h"
#include "poolphysics/Pocket.h"

namespace {

using namespace PoolTest;
using Orvane::PoolPhysics::Ball;
using Orvane::PoolPhysics::CustomPocket;
using Orvane::PoolPhysics::IBall;
using Orvane::PoolPhysics::IPocket;
using Orvane::PoolPhysics::Pocket;
using PC = Orvane::PoolPhysics::PhysicsConstants;

std::unique_ptr<Ball> Mover(const Fix64Vec3& position, const Fix64Vec3& frame) {
  auto ball = std::make_unique<Ball>();
  ball->SetPosition(position);
  ball->SetVelocityInOneFrame(frame);
  return ball;
}

TEST(PocketRadius, FromTheFactor) {
  struct Case {
    float factor;
    uint64_t radius;
  } cases[] = {{1.0f, 0x231674C55}, {0.5f, 0x118B3A62A}, {0.59375f, 0x14D555552}, {0.25f, 0x8C59D315}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.factor);
    Pocket pocket(F3(2, 0, 3), c.factor, 1);
    EXPECT_EQ(pocket.Radius(), URaw(c.radius));
    EXPECT_EQ(pocket.GetBound()->Center(), F3(2, 0, 3));
    EXPECT_EQ(pocket.GetBound()->Extent(), Fix64Vec3::Ones * URaw(c.radius));
  }
  // With factor 1 the capture radius is more than four ball radii.
  EXPECT_GT(Pocket(Fix64Vec3::Zeros, 1.0f, 0).Radius(), PC::DEFAULT_RADIUS * Fix64(4));
}

TEST(PocketCapture, TimesOfTheCentreEnteringTheCircle) {
  const Fix64 r = URaw(0x231674C55);
  struct Case {
    const char* name;
    Fix64Vec3 position;
    Fix64Vec3 frame;
    bool hit;
    uint64_t time;
  } cases[] = {
      {"crossing", F3(-4, 0, 1), F3(3, 0, 0), true, 0xAEC993BE},
      // The centre's path only touches the circle: captured at the touching time.
      {"tangent", {Fix64(-3), Fix64::Zero, r}, F3(4, 0, 0), true, 0xC0000000},
      {"missing", F3(-4, 0, 3), F3(3, 0, 0), false, 0},
      {"short of it", F3(-6, 0, 0), F3(1, 0, 0), false, 0},
      // Already inside at the start: the smallest positive time.
      {"inside", F3(1, 0, 0), F3(3, 0, 0), true, 1},
      {"inside and still", F3(1, 0, 0), Fix64Vec3::Zeros, true, 1},
      // Height: above CUSHION_HEIGHT never, exactly at it captured.
      {"at the height limit", {Fix64::One, PC::CUSHION_HEIGHT, Fix64::Zero}, F3(3, 0, 0), true, 1},
      {"above the height limit", {Fix64::One, PC::CUSHION_HEIGHT + Fix64::FromRaw(1), Fix64::Zero}, F3(3, 0, 0),
       false, 0},
  };
  Pocket pocket(Fix64Vec3::Zeros, 1.0f, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto ball = Mover(c.position, c.frame);
    Fix64 t = Fix64::One;
    Fix64Vec3 n = Fix64Vec3::Ones;
    // As the engine asks: the ball first; the pocket decides.
    EXPECT_EQ(ball->IsCollidedWith(&pocket, t, n, true), c.hit);
    EXPECT_EQ(t, c.hit ? URaw(c.time) : Fix64::One);
    // The pocket never writes the normal (the engine's negation shows).
    EXPECT_EQ(n, -Fix64Vec3::Ones);
  }
}

TEST(PocketCapture, ASleepingBallOverThePocketIsNotCaptured) {
  Pocket pocket(Fix64Vec3::Zeros, 1.0f, 0);
  auto ball = Mover(F3(0.5f, 0, 0), F3(1, 0, 0));
  ball->SetBallState(Ball::State::Sleep);
  Fix64 t = Fix64::One;
  Fix64Vec3 n = Fix64Vec3::Ones;
  bool result = true;
  EXPECT_TRUE(pocket.TryCheckColliding(ball.get(), t, n, result));
  EXPECT_FALSE(result);
  // Another pocket is no ball: the pocket leaves it.
  Pocket other(F3(5, 0, 0), 1.0f, 1);
  EXPECT_FALSE(pocket.TryCheckColliding(&other, t, n, result));
}

TEST(PocketPot, RaisesTheEventAndMarksTheBall) {
  Pocket pocket(Fix64Vec3::Zeros, 1.0f, 2);
  std::vector<std::pair<IBall*, IPocket*>> pots;
  pocket.EventOnPot().Add(&pots, [&pots](IBall* ball, IPocket* where) { pots.emplace_back(ball, where); });
  pocket.Preload();  // without a ball: nothing
  pocket.Potted(nullptr);
  EXPECT_TRUE(pots.empty());

  Ball ball;
  pocket.Potted(&ball);  // no simulator: only the state changes
  ASSERT_EQ(pots.size(), 1u);
  EXPECT_EQ(pots[0].first, &ball);
  EXPECT_EQ(pots[0].second, static_cast<IPocket*>(&pocket));
  EXPECT_TRUE(ball.IsPotted());
  EXPECT_TRUE(ball.UseFixPhys());
  pocket.Potted(&ball);  // potted twice: marked again
  EXPECT_EQ(pots.size(), 2u);
  EXPECT_TRUE(ball.IsPotted());
}

TEST(PocketPot, ABallTheSimulatorDoesNotHoldOnlyChangesState) {
  FakeSimulator simulator;
  Pocket pocket(Fix64Vec3::Zeros, 1.0f, 2);
  Ball ball;
  pocket.Potted(&ball);
  EXPECT_TRUE(ball.IsPotted());
  EXPECT_EQ(simulator.inPocketSignals, 0);
  EXPECT_EQ(simulator.removeCalls, 0);
  EXPECT_TRUE(ball.UseFixPhys());
}

TEST(PocketCustom, SizeAndPlaceChangeAtRunTime) {
  FakeSimulator simulator;
  CustomPocket pocket(Fix64Vec3::Zeros, 1.0f, 2);
  pocket.SetRadiusFactor(0.5f);
  EXPECT_EQ(pocket.Radius(), URaw(0x118B3A62A));
  EXPECT_EQ(pocket.PocketRadiusFactor(), 0.5f);
  EXPECT_EQ(simulator.spatialUpdates, 1);
  pocket.SetPosition(Engine::Vector3(1.5f, 0.0f, -2.0f));
  EXPECT_EQ(pocket.Position(), F3(1.5f, 0, -2));
  EXPECT_EQ(pocket.GetBound()->Center(), F3(1.5f, 0, -2));
  EXPECT_EQ(simulator.spatialUpdates, 2);
  pocket.SetCollidingId(7);
  EXPECT_EQ(pocket.ColliIndex(), 2);
  pocket.SetColliIndex(8);
  EXPECT_EQ(pocket.ColliIndex(), 2);
}

class PocketScene : public EngineTest::RuntimeFixture {};

TEST_F(PocketScene, ARegisteredBallLeavesTheSimulationAndIsHidden) {
  FakeSimulator simulator;
  Engine::SceneObject* pocketObject = Engine::SceneObject::Create("Pocket");
  Pocket* pocket = pocketObject->AddComponent<Pocket>(Fix64Vec3::Zeros, 1.0f, 0);
  EXPECT_EQ(pocket->Radius(), URaw(0x231674C55));
  Engine::SceneObject* ballObject = Engine::SceneObject::Create("Ball5");
  Ball* ball = ballObject->AddComponent<Ball>();
  ball->SetUseFixPhys(true);
  ASSERT_TRUE(simulator.IsRegisteredBall(ball));
  Frame();
  pocket->Potted(ball);
  EXPECT_TRUE(ball->IsPotted());
  EXPECT_EQ(simulator.inPocketSignals, 1);
  EXPECT_FALSE(ball->UseFixPhys());
  EXPECT_FALSE(simulator.IsRegisteredBall(ball));
  EXPECT_FALSE(ballObject->ActiveSelf());
  // Potted twice: it is no longer registered, so only the state is set again.
  pocket->Potted(ball);
  EXPECT_EQ(simulator.inPocketSignals, 1);
}

TEST_F(PocketScene, CustomPocketSkipsThePreloadAndUpdatesAtStart) {
  Engine::SceneObject* object = Engine::SceneObject::Create("Custom");
  CustomPocket* pocket = object->AddComponent<CustomPocket>(Fix64Vec3::Zeros, 0.5f, 1);
  EXPECT_EQ(pocket->Radius(), URaw(0x118B3A62A));
  Frame();
  EXPECT_EQ(pocket->Radius(), URaw(0x118B3A62A));
}

// A pocket being destroyed has the table simulator forget it once, when its
// frame ends (a custom pocket too).
TEST_F(PocketScene, ADestroyedPocketIsForgottenByTheSimulator) {
  FakeSimulator simulator;
  Pocket* plain = Engine::SceneObject::Create("Pocket")->AddComponent<Pocket>(Fix64Vec3::Zeros, 1.0f, 0);
  Pocket* custom = Engine::SceneObject::Create("Custom")->AddComponent<CustomPocket>(Fix64Vec3::Zeros, 1.0f, 1);
  custom->Destroy();
  plain->GetSceneObject()->Destroy();
  EXPECT_TRUE(simulator.forgotten.empty());
  Frame();
  EXPECT_EQ(simulator.forgotten, (std::vector<PhysicsObject*>{custom, plain}));
}

}  // namespace
