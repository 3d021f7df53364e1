// The table simulator as it stands: its tuning values with their initial raw
// values, the gravity factor, its place as the scene singleton and as the
// table bodies' simulator service, and the registration of balls.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Ball.h"
#include "poolphysics/ITableSimulatorService.h"
#include "poolphysics/Pocket.h"
#include "simulator/PhysicsSimulator.h"

namespace {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using Orvane::PoolPhysics::Ball;
using Orvane::PoolPhysics::ITableSimulatorService;
using Orvane::PoolPhysics::PhysicsSimulator;
using Orvane::PoolPhysics::Pocket;

// The table writes raw values as unsigned hex, while FromRaw is given the signed type.
Fix64 URaw(uint64_t raw) { return Fix64::FromRaw(static_cast<int64_t>(raw)); }

using Getter = Fix64 (PhysicsSimulator::*)() const;
using Setter = void (PhysicsSimulator::*)(Fix64);

// One row per value. Pointers to member functions let the same loops run over every getter and
// setter, so a new value needs a row and no test code of its own.
struct Tuning {
  const char* name;
  Getter get;
  Setter set;  // null for a read-only value
  // Raw bits rather than a decimal, so the comparison is exact and no rounding from a float can
  // hide a changed constant.
  uint64_t initial;
};

// The initial values, raw, as the table's constants define them.
const Tuning kTuning[] = {
    {"ball_drag_factor", &PhysicsSimulator::BallDragFactor, &PhysicsSimulator::SetBallDragFactor, 0x000000000005E5F3},
    {"ball_rolling_drag", &PhysicsSimulator::BallRollingDrag, &PhysicsSimulator::SetBallRollingDrag, 0x00000000FE978D00},
    {"sliding_friction_linear", &PhysicsSimulator::SlidingFrictionLinear, &PhysicsSimulator::SetSlidingFrictionLinear,
     0x00000000E6666600},
    {"poolhit_friction_factor", &PhysicsSimulator::PoolHitFrictionFactor, &PhysicsSimulator::SetPoolHitFrictionFactor,
     0x00000000E6666666},
    {"cushion_horizontal_standard_velocity", &PhysicsSimulator::CushionHorStandardVelocity,
     &PhysicsSimulator::SetCushionHorStandardVelocity, 0x0000000A00000000},
    {"standard_velocity", &PhysicsSimulator::CushionOvercollisionStandardVelocity,
     &PhysicsSimulator::SetCushionOvercollisionStandardVelocity, 0x0000003200000000},
    {"cushion_elasticity", &PhysicsSimulator::CushionElasticity, &PhysicsSimulator::SetCushionElasticity,
     0x00000000E0000000},
    {"cushion_stick", &PhysicsSimulator::CushionStick, &PhysicsSimulator::SetCushionStick, 0x00000000199999A0},
    {"cushion_drag_factor", &PhysicsSimulator::CushionDragFactor, &PhysicsSimulator::SetCushionDragFactor,
     0x0000000023D70A40},
    {"cushion_drag_cross", &PhysicsSimulator::CushionDragCross, &PhysicsSimulator::SetCushionDragCross,
     0x0000000007AE1478},
    {"cushion_height", &PhysicsSimulator::CushionHeight, &PhysicsSimulator::SetCushionHeight, 0x0000000033333340},
    {"ball_elasticity", &PhysicsSimulator::BallElasticity, &PhysicsSimulator::SetBallElasticity, 0x00000000E6666600},
    {"ball_gravity", &PhysicsSimulator::BallGravity, nullptr, 0x0000006400000000},
    {"ground_friction_0", &PhysicsSimulator::GroundFriction0, &PhysicsSimulator::SetGroundFriction0, 0x0000000200000000},
    {"ground_friction_1", &PhysicsSimulator::GroundFriction1, &PhysicsSimulator::SetGroundFriction1, 0x0000000073333300},
    {"ground_drag_0", &PhysicsSimulator::GroundDrag0, &PhysicsSimulator::SetGroundDrag0, 0x0000000100000000},
    {"ground_drag_1", &PhysicsSimulator::GroundDrag1, &PhysicsSimulator::SetGroundDrag1, 0x00000000028F5C28},
    {"ground_rotate_decay_0", &PhysicsSimulator::GroundRotateDecay0, &PhysicsSimulator::SetGroundRotateDecay0,
     0x00000000199999A0},
    {"ground_rotate_decay_1", &PhysicsSimulator::GroundRotateDecay1, &PhysicsSimulator::SetGroundRotateDecay1,
     0x00000000028F5C28},
    {"ground_elasticity_decay_0", &PhysicsSimulator::GroundElasticityDecay0,
     &PhysicsSimulator::SetGroundElasticityDecay0, 0x0000000A00000000},
    {"ground_elasticity_decay_1", &PhysicsSimulator::GroundElasticityDecay1,
     &PhysicsSimulator::SetGroundElasticityDecay1, 0x0000000023D70A40},
    {"ball_friction_0", &PhysicsSimulator::BallFriction0, &PhysicsSimulator::SetBallFriction0, 0x0000000500000000},
    {"ball_friction_1", &PhysicsSimulator::BallFriction1, &PhysicsSimulator::SetBallFriction1, 0},
    {"ball_elasticity_decay_0", &PhysicsSimulator::BallElasticDecay0, &PhysicsSimulator::SetBallElasticDecay0, 0},
    {"ball_elasticity_decay_1", &PhysicsSimulator::BallElasticDecay1, &PhysicsSimulator::SetBallElasticDecay1, 0},
    {"cushion_friction_0", &PhysicsSimulator::CushionFriction0, &PhysicsSimulator::SetCushionFriction0,
     0x0000000023D70A40},
    {"cushion_friction_1", &PhysicsSimulator::CushionFriction1, &PhysicsSimulator::SetCushionFriction1, 0},
    {"cushion_elastic_decay_0", &PhysicsSimulator::CushionElasticDecay0, &PhysicsSimulator::SetCushionElasticDecay0,
     0x000000004CCCCD00},
    {"cushion_elastic_decay_1", &PhysicsSimulator::CushionElasticDecay1, &PhysicsSimulator::SetCushionElasticDecay1,
     0x0000000023D70A40},
    {"verAdv_cushion_friction_0", &PhysicsSimulator::CushionFriction0_VerAdv, nullptr, 0x0000000023D70A40},
    {"verAdv_cushion_friction_cross", &PhysicsSimulator::CushionFrictionCross_VerAdv, nullptr, 0},
    {"verAdv_cushion_drag_1", &PhysicsSimulator::CushionDrag_1_VerAdv, nullptr, 0x0000000023D70A40},
    {"verAdv_cushion_overdrag_startpoint", &PhysicsSimulator::CushionDrag_OverDrag_Startpoint_VerAdv, nullptr, 0},
    {"verAdv_cushion_drag_cross", &PhysicsSimulator::CushionDrag_Cross_VerAdv, nullptr, 0x0000000007AE1478},
    {"verAdv_cushion_elastic_reduce_1_lowSpeedLimit", &PhysicsSimulator::CushionElasticReduce_1_LowSpeedLimit_VerAdv,
     nullptr, 0x0000000099999A00},
    {"verAdv_cushion_elastic_reduce_1_highSpeedLimit",
     &PhysicsSimulator::CushionElasticReduce_1_HighSpeedLimit_VerAdv, nullptr, 0x0000000023D70A40},
    {"verAdv_cushion_elastic_reduce_1_criticleSpeed", &PhysicsSimulator::CushionElasticReduce_1_TransformSpeed_VerAdv,
     nullptr, 0x0000000780000000},
};

TEST(PhysicsSimulatorTuning, InitialValues) {
  // Guards the table itself: a row lost or added in an edit fails here, and the count has to be
  // changed along with the table.
  EXPECT_EQ(std::size(kTuning), 37u);
  PhysicsSimulator simulator;
  for (const Tuning& t : kTuning) {
    // Adds the row's name to a failure message, which would otherwise show just two numbers.
    SCOPED_TRACE(t.name);
    EXPECT_EQ((simulator.*t.get)(), URaw(t.initial));
  }
}

TEST(PhysicsSimulatorTuning, WritableValuesStoreWhatIsWritten) {
  PhysicsSimulator simulator;
  // Raised before each write, so every setter gets a value of its own, starting with 0x12345678A.
  // A getter that returned the value written for the row before would fail.
  int64_t raw = 0x123456789;
  for (const Tuning& t : kTuning) {
    // Read-only rows have no setter, and calling through a null member pointer is undefined.
    if (t.set == nullptr) continue;
    SCOPED_TRACE(t.name);
    (simulator.*t.set)(Fix64::FromRaw(++raw));
    EXPECT_EQ((simulator.*t.get)(), Fix64::FromRaw(raw));
  }
}

TEST(PhysicsSimulatorTuning, GravityFactor) {
  PhysicsSimulator simulator;
  EXPECT_EQ(simulator.BallGravityFactor(), Fix64::One);
  simulator.SetBallGravityFactor(Fix64(0.5f));
  // The factor scales the initial gravity: half of 0x6400000000 is 0x3200000000. The table lists
  // gravity without a setter, so the factor is what changes it here.
  EXPECT_EQ(simulator.BallGravity(), URaw(0x3200000000));
  // 0.5 is exact in binary, so the factor can be compared without a tolerance.
  EXPECT_EQ(simulator.BallGravityFactor(), Fix64(0.5f));
}

// The tests below create and destroy scene objects and need frames to pass, which the runtime
// fixture provides. The tuning tests above do without it.
class PhysicsSimulatorScene : public EngineTest::RuntimeFixture {};

TEST_F(PhysicsSimulatorScene, TheSceneSingletonIsTheBodiesSimulator) {
  // Nothing is registered until a simulator exists. This must come before the call to Instance,
  // which brings one into being.
  EXPECT_EQ(ITableSimulatorService::Current(), nullptr);
  PhysicsSimulator* first = PhysicsSimulator::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(ITableSimulatorService::Current(), first);
  EXPECT_EQ(first->Name(), "PhysicsSimulator");

  // A newer simulator replaces the older one, which goes away at the end of
  // the frame without taking its successor's place.
  Engine::SceneObject* other = Engine::SceneObject::Create("Other");
  PhysicsSimulator* second = other->AddComponent<PhysicsSimulator>();
  // The newer simulator takes over at once, before any frame has run.
  EXPECT_EQ(ITableSimulatorService::Current(), second);
  // The older simulator goes away during this frame. Its teardown may clear the current service
  // just when it still holds that place itself, or the second one would be lost here.
  Frame();
  EXPECT_EQ(PhysicsSimulator::Instance(), second);
  EXPECT_EQ(ITableSimulatorService::Current(), second);

  other->Destroy();
  // Destruction takes effect with the frame, so the service is checked after it.
  Frame();
  // Current is asked here and not Instance, because Instance produced a simulator at the start of
  // this test when there was none.
  EXPECT_EQ(ITableSimulatorService::Current(), nullptr);
}

TEST_F(PhysicsSimulatorScene, BallsRegisterThroughTheirFlag) {
  PhysicsSimulator* simulator = PhysicsSimulator::Instance();
  std::vector<Ball*> balls;
  // The ids are out of order on purpose: the list must come back as 2, 5, 9. The local vector
  // keeps the order of creation, so balls[0] is id 5, balls[1] is id 2 and balls[2] is id 9.
  for (int id : {5, 2, 9}) {
    Engine::SceneObject* object = Engine::SceneObject::Create("Ball" + std::to_string(id));
    Ball* ball = object->AddComponent<Ball>();
    // The id is set before the flag, because setting the flag registers the ball and the list is
    // ordered by id.
    ball->SetBallID(id);
    balls.push_back(ball);
    ball->SetUseFixPhys(true);
  }
  ASSERT_EQ(simulator->GetBalls().size(), 3u);
  EXPECT_EQ(simulator->GetBalls()[0]->BallID(), 2);
  EXPECT_EQ(simulator->GetBalls()[1]->BallID(), 5);
  EXPECT_EQ(simulator->GetBalls()[2]->BallID(), 9);
  int inEngine = 0;
  // The engine's list can contain null entries, so the balls are counted one by one instead of by
  // its size.
  for (auto* ball : simulator->Engine().Balls()) inEngine += ball != nullptr ? 1 : 0;
  EXPECT_EQ(inEngine, 3);

  EXPECT_FALSE(simulator->AddBall(balls[0]));  // held once
  EXPECT_FALSE(simulator->AddBall(nullptr));
  EXPECT_EQ(simulator->GetBalls().size(), 3u);

  // Switching the ball with id 2 to the other physics takes it out of the simulator, which is why
  // the explicit removal below finds nothing to remove.
  balls[1]->UsePlexaPhysics();
  EXPECT_FALSE(simulator->IsRegisteredBall(balls[1]));
  EXPECT_FALSE(simulator->RemoveBall(balls[1]));
  EXPECT_EQ(simulator->GetBalls().size(), 2u);

  // A ball being destroyed is not taken.
  balls[1]->GetSceneObject()->Destroy();
  // No frame has passed since Destroy, so the pointer can still be used, yet the ball must already
  // be refused.
  EXPECT_FALSE(simulator->AddBall(balls[1]));
  simulator->ForceSpatialUpdate();

  // A registered ball that is destroyed leaves the list and the engine.
  balls[2]->GetSceneObject()->Destroy();
  // The destroyed ball leaves during this frame. After it, balls[1] and balls[2] must not be
  // dereferenced, and the checks below use balls[0] alone.
  Frame();
  ASSERT_EQ(simulator->GetBalls().size(), 1u);
  EXPECT_EQ(simulator->GetBalls()[0], balls[0]);
  int left = 0;
  for (auto* ball : simulator->Engine().Balls()) left += ball != nullptr ? 1 : 0;
  // The engine must drop the ball as well as the list. An entry left behind would point to a
  // destroyed object.
  EXPECT_EQ(left, 1);
  // No result is checked: the engine has to get through a frame after balls have left it.
  simulator->Engine().PushOneFrame();
}

TEST_F(PhysicsSimulatorScene, TheBallsFrictionReadsTheSimulatorsValues) {
  PhysicsSimulator* simulator = PhysicsSimulator::Instance();
  // Zero sliding friction and a rolling drag of one are the values at which a friction step
  // changes nothing.
  simulator->SetSlidingFrictionLinear(Fix64::Zero);
  simulator->SetBallRollingDrag(Fix64::One);
  // This ball is neither registered nor handed the simulator, so the values have to reach it
  // through the current simulator service.
  Ball ball;
  ball.SetLinearVelocity(Fix64Vec3(3.0f, 0.0f, 4.0f));
  ball.VelocityIntegration(simulator->Engine().DeltaTime());
  // The velocity must come out exactly as it went in. Friction taken from anywhere but the two
  // values set above could slow the ball.
  EXPECT_EQ(ball.LinearVelocity(), Fix64Vec3(3.0f, 0.0f, 4.0f));
}

TEST_F(PhysicsSimulatorScene, PottingARegisteredBallSignalsAndHidesIt) {
  PhysicsSimulator* simulator = PhysicsSimulator::Instance();
  int signals = 0;
  // The event is static and outlives this test. The address of the counter serves as the key for
  // removing the handler, and the lambda refers to that local by reference.
  PhysicsSimulator::onBallInPocketCollide.Add(&signals, [&signals]() { ++signals; });
  Engine::SceneObject* object = Engine::SceneObject::Create("Ball1");
  Ball* ball = object->AddComponent<Ball>();
  ball->SetBallID(1);
  ball->SetUseFixPhys(true);
  Pocket pocket(Fix64Vec3::Zeros, 1.0f, 0);
  // Called directly, so the test covers what potting does without rolling a ball into the pocket.
  pocket.Potted(ball);
  // Removed before the test returns, since a later signal would otherwise write to a counter that
  // no longer exists.
  PhysicsSimulator::onBallInPocketCollide.Remove(&signals);
  EXPECT_EQ(signals, 1);
  EXPECT_TRUE(ball->IsPotted());
  // Potting clears the flag and also ends the registration, so the simulator no longer moves the
  // ball.
  EXPECT_FALSE(ball->UseFixPhys());
  EXPECT_FALSE(simulator->IsRegisteredBall(ball));
  // The object is deactivated and not destroyed, which is why the ball can still be read here.
  EXPECT_FALSE(object->ActiveSelf());
}

}  // namespace
