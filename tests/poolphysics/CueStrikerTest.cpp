// The cue striker: the strike impulse in fixed point and from single
// precision, the strike itself and the attachment to a ball.
//
// Golden raw values come from tests/poolphysics/model/table_model.py
// (striker_goldens), an independent model of the fixed-point arithmetic fed
// with the library's table cosine and sine of the float 0.3 (raw 0xF490EE92
// and 0x4BA73687), and from exact hand values (top spin of -5 about z).

#include <gtest/gtest.h>

#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "fixedmath/Exceptions.h"
#include "poolphysics/Ball.h"
#include "poolphysics/CueStriker.h"
#include "poolphysics/FakeTableServices.h"
#include "poolphysics/PhysicsConstants.h"

namespace {

using namespace PoolTest;
using FixedMath::Fix64Vec2;
using Orvane::PoolPhysics::Ball;
using Orvane::PoolPhysics::CueStriker;
using Orvane::PoolPhysics::Fix64PhysImpulse;
using Orvane::PoolPhysics::IBall;
using PC = Orvane::PoolPhysics::PhysicsConstants;

const Fix64 HALF = Fix64(0.5f);

TEST(CueStrikerImpulse, CoreCases) {
  struct Case {
    const char* name;
    Fix64 speed;
    Fix64Vec3 direction;
    Fix64 angle;
    Fix64Vec2 hit;
    Fix64Vec3 linear;
    Fix64Vec3 angular;
  } cases[] = {
      // y is dropped and the direction normalised: (3, 7, 4) acts as (0.6, 0, 0.8).
      {"flattened direction", Fix64(2), F3(3, 7, 4), Fix64::Zero, {}, URaw3(0x133333334, 0, 0x19999999A),
       Fix64Vec3::Zeros},
      {"no angle, no offset", Fix64(3), F3(0, 0, -1), Fix64::Zero, {}, F3(0, 0, -3), Fix64Vec3::Zeros},
      // Hit above the centre: more spin in the rolling sense than rolling
      // needs (-2), that is top spin.
      {"top spin", Fix64::One, F3(1, 0, 0), Fix64::Zero, {Fix64::Zero, Fix64::One}, F3(1, 0, 0), F3(0, 0, -5)},
      {"tilted", Fix64(5.0f), F3(1, 0, 2), Fix64(0.3f), Fix64Vec2(0.25f, -0.5f),
       URaw3(0x222DDD3E8, 0xFFFFFFFE85BBEF5D, 0x445BBA7D0),
       URaw3(0xFFFFFFF3FE603D3E, 0xFFFFFFFA07762CF6, 0x3F02B5D92)},
      // A zero direction normalises to zero: no impulse in the table plane
      // and no spin; a tilted cue keeps only its downward part.
      {"zero direction", Fix64(5), Fix64Vec3::Zeros, Fix64::Zero, Fix64Vec2(0.25f, 0.5f), Fix64Vec3::Zeros,
       Fix64Vec3::Zeros},
      {"zero direction, tilted cue", Fix64(5), Fix64Vec3::Zeros, Fix64(0.3f), Fix64Vec2(0.25f, 0.5f),
       URaw3(0, 0xFFFFFFFE85BBEF5D, 0), Fix64Vec3::Zeros},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Fix64PhysImpulse impulse = CueStriker::GetImpulse(c.speed, c.direction, c.angle, c.hit, HALF);
    EXPECT_EQ(impulse.LinearImpulse, c.linear);
    EXPECT_EQ(impulse.AngularImpulse, c.angular);
  }
}

TEST(CueStrikerImpulse, SidingMultipleScalesTheOffset) {
  const Fix64Vec2 hit(0.25f, -0.5f);
  const auto doubled = CueStriker::GetImpulse(Fix64(5.0f), F3(1, 0, 2), Fix64(0.3f), hit, HALF, Fix64(2));
  EXPECT_EQ(doubled.LinearImpulse, URaw3(0x222DDD3E8, 0xFFFFFFFE85BBEF5D, 0x445BBA7D0));
  EXPECT_EQ(doubled.AngularImpulse, URaw3(0xFFFFFFE7FCC07A8A, 0xFFFFFFF40EEC59DA, 0x7E056BB10));
  const auto none = CueStriker::GetImpulse(Fix64(5.0f), F3(1, 0, 2), Fix64(0.3f), hit, HALF, Fix64::Zero);
  EXPECT_EQ(none.AngularImpulse, Fix64Vec3::Zeros);
  EXPECT_EQ(none.LinearImpulse, doubled.LinearImpulse);
}

TEST(CueStrikerImpulse, SinglePrecisionFormsConvertEveryInputFirst) {
  const auto fixed = CueStriker::GetImpulse(Fix64(5.0f), F3(1, 0, 2), Fix64(0.3f), Fix64Vec2(0.25f, -0.5f), HALF);
  const auto single = CueStriker::GetImpulse(5.0f, Engine::Vector3(1, 0, 2), 0.3f, Engine::Vector2(0.25f, -0.5f), 0.5f);
  EXPECT_EQ(single, fixed);
  const auto singleSiding =
      CueStriker::GetImpulse(5.0f, Engine::Vector3(1, 0, 2), 0.3f, Engine::Vector2(0.25f, -0.5f), 0.5f, 2.0f);
  EXPECT_EQ(singleSiding.AngularImpulse, URaw3(0xFFFFFFE7FCC07A8A, 0xFFFFFFF40EEC59DA, 0x7E056BB10));
}

TEST(CueStrikerImpulse, AZeroRadiusIsADivisionByZero) {
  EXPECT_THROW(CueStriker::GetImpulse(Fix64::One, F3(1, 0, 0), Fix64::Zero, Fix64Vec2(), Fix64::Zero),
               Orvane::DivideByZeroException);
}

TEST(CueStrikerStrike, ReplacesTheBallsMotionWakesItAndTellsTheListeners) {
  Ball ball;
  ball.ForceStop();
  ball.SetLinearVelocity(F3(9, 0, 9));
  ball.SetBallState(Ball::State::Sleep);
  CueStriker striker;
  EXPECT_FALSE(striker.IsActive());
  std::vector<IBall*> struck;
  striker.EventAfterStrike().Add(&struck, [&struck](IBall* b) { struck.push_back(b); });

  // No ball: the impulse comes back and nothing happens.
  const Fix64PhysImpulse impulse(F3(1, 0, 2), F3(0, 3, 0));
  EXPECT_EQ(striker.Strike(impulse), impulse);
  EXPECT_TRUE(struck.empty());

  striker.SetAttachedBall(&ball);
  EXPECT_TRUE(striker.IsActive());
  EXPECT_EQ(striker.Strike(impulse), impulse);
  EXPECT_EQ(ball.LinearVelocity(), F3(1, 0, 2));
  EXPECT_EQ(ball.AngularVelocity(), F3(0, 3, 0));
  EXPECT_TRUE(ball.IsAwake());
  ASSERT_EQ(struck.size(), 1u);
  EXPECT_EQ(struck[0], static_cast<IBall*>(&ball));

  // A zero impulse on a sleeping ball still wakes it and raises the event.
  ball.ForceStop();
  striker.Strike(Fix64PhysImpulse());
  EXPECT_TRUE(ball.IsAwake());
  EXPECT_EQ(struck.size(), 2u);
}

TEST(CueStrikerStrike, StrikeFormsUseTheDefaultRadius) {
  Ball ball;
  CueStriker striker;
  striker.SetAttachedBall(&ball);
  const auto fixed = striker.Strike(Fix64::One, F3(1, 0, 0), Fix64::Zero, Fix64Vec2(Fix64::Zero, Fix64::One));
  EXPECT_EQ(fixed.AngularImpulse, F3(0, 0, -5));
  EXPECT_EQ(ball.AngularVelocity(), F3(0, 0, -5));
  const auto single = striker.Strike(1.0f, Engine::Vector3(1, 0, 0), 0.0f, Engine::Vector2(0.0f, 1.0f));
  EXPECT_EQ(single, fixed);
  const auto siding = striker.Strike(1.0f, Engine::Vector3(1, 0, 0), 0.0f, Engine::Vector2(0.0f, 1.0f), 2.0f);
  EXPECT_EQ(siding.AngularImpulse, F3(0, 0, -10));
  const auto fixedSiding =
      striker.Strike(Fix64::One, F3(1, 0, 0), Fix64::Zero, Fix64Vec2(Fix64::Zero, Fix64::One), Fix64(2));
  EXPECT_EQ(fixedSiding, siding);
}

class CueStrikerScene : public EngineTest::RuntimeFixture {};

TEST_F(CueStrikerScene, AttachesToItsOwnBallOrToTheNamedObject) {
  Engine::SceneObject* cue = Engine::SceneObject::Create("Ball0");
  Ball* ball = cue->AddComponent<Ball>();
  CueStriker* own = cue->AddComponent<CueStriker>();
  EXPECT_EQ(own->AttachedBall(), static_cast<IBall*>(ball));
  EXPECT_EQ(own->AttachedBallObj(), cue);

  Engine::SceneObject* elsewhere = Engine::SceneObject::Create("Striker");
  CueStriker* named = elsewhere->AddComponent<CueStriker>(cue);
  EXPECT_EQ(named->AttachedBall(), static_cast<IBall*>(ball));

  CueStriker* lonely = elsewhere->AddComponent<CueStriker>();
  EXPECT_FALSE(lonely->IsActive());
  EXPECT_EQ(lonely->AttachedBallObj(), nullptr);
  lonely->SetAttachedBallObj(cue);
  lonely->Reset();
  EXPECT_EQ(lonely->AttachedBall(), static_cast<IBall*>(ball));

  // A destroyed ball reads as absent.
  cue->Destroy();
  Frame();
  EXPECT_FALSE(named->IsActive());
  EXPECT_EQ(named->Strike(Fix64PhysImpulse(F3(1, 0, 0), {})).LinearImpulse, F3(1, 0, 0));
}

}  // namespace
