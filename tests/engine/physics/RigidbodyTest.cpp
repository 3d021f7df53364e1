/*
 * Checks how rigid bodies move, sleep, wake, collide and take settings, by stepping small scenes
 * and reading positions and velocities back. The tests build their objects with the fixture's Box
 * and Ball helpers, change a body through BodyOf and advance the world with Step, where one step
 * is 0.02 s. Effects of a step are therefore visible only after Step, while sleep, wake and
 * impulse are checked straight after the call. The parameterised fixtures derive from
 * RigidbodyTest, so they share its floor and run one scene under several settings.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/physics/PhysicsFixture.h"
#include "fixedmath/Exceptions.h"

namespace {

using Engine::ForceMode;
using Engine::Rigidbody;
using Engine::SceneObject;
using Engine::Vector3;
using PhysicsTest::PhysicsFixture;

class RigidbodyTest : public PhysicsFixture {
 protected:
  // A floor whose top face is y = 0.
  SceneObject* Floor() { return Box("Floor", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f}); }
};

TEST_F(RigidbodyTest, ADroppedBallComesToRestOnTheFloorAndFallsAsleep) {
  Floor();
  SceneObject* ball = Ball("Ball", {0.0f, 2.0f, 0.0f});
  Step(250);  // 5 s: the fall, then the time a body must stay slow to sleep
  const Vector3 p = ball->GetTransform().Position();
  EXPECT_NEAR(p.y, 0.5f, 0.02f);
  // Nothing pushes the ball sideways, so x and z must stay exactly zero; contact solving that
  // drifts even a little fails here. Height gets a tolerance because the resting contact need not
  // settle at exactly one radius, 0.5.
  EXPECT_EQ(p.x, 0.0f);
  EXPECT_EQ(p.z, 0.0f);
  EXPECT_TRUE(BodyOf(ball)->IsSleeping());
  EXPECT_EQ(BodyOf(ball)->Velocity(), Vector3::Zero());
}

TEST_F(RigidbodyTest, SleepStopsABallUntilAnImpulseWakesIt) {
  Floor();
  SceneObject* ball = Ball("Ball", {0.0f, 0.5f, 0.0f});
  Rigidbody* body = BodyOf(ball);
  body->SetVelocity({3.0f, 0.0f, 0.0f});
  Step(5);
  // Sleep drops the motion at once: the 3 units per second are gone before another step runs, and
  // they do not come back on waking.
  body->Sleep();
  EXPECT_TRUE(body->IsSleeping());
  EXPECT_EQ(body->Velocity(), Vector3::Zero());
  EXPECT_EQ(body->AngularVelocity(), Vector3::Zero());
  const Vector3 stopped = ball->GetTransform().Position();
  Step(20);
  EXPECT_EQ(ball->GetTransform().Position(), stopped);
  EXPECT_TRUE(body->IsSleeping());

  body->AddForce({2.0f, 0.0f, 0.0f}, ForceMode::Impulse);
  EXPECT_FALSE(body->IsSleeping());
  // The ball has mass 1, so an impulse of 2 gives a velocity of exactly 2. The old velocity of 3
  // must not be added to it.
  EXPECT_EQ(body->Velocity(), Vector3(2.0f, 0.0f, 0.0f));
  Step(5);
  EXPECT_GT(ball->GetTransform().Position().x, stopped.x + 0.1f);
}

TEST_F(RigidbodyTest, AContactWakesASleepingBall) {
  Floor();
  SceneObject* sleeper = Ball("Sleeper", {0.0f, 0.5f, 0.0f});
  SceneObject* striker = Ball("Striker", {-3.0f, 0.5f, 0.0f});
  Step();
  BodyOf(sleeper)->Sleep();
  // The centres are 3 apart and the radii add up to 1, which leaves a gap of 2. At 4 units per
  // second that takes about 25 steps, so 40 leave time for the hit and the push.
  BodyOf(striker)->SetVelocity({4.0f, 0.0f, 0.0f});
  Step(40);
  EXPECT_FALSE(BodyOf(sleeper)->IsSleeping());
  EXPECT_GT(sleeper->GetTransform().Position().x, 0.1f);  // pushed on
}

TEST_F(RigidbodyTest, WakeUpAndAVelocityChangeWakeASleepingBody) {
  Floor();
  SceneObject* ball = Ball("Ball", {0.0f, 0.5f, 0.0f});
  Rigidbody* body = BodyOf(ball);
  Step();
  body->Sleep();
  body->WakeUp();
  EXPECT_FALSE(body->IsSleeping());
  // The body is put back to sleep first, so that the next check shows SetVelocity waking it and
  // not the earlier WakeUp.
  body->Sleep();
  body->SetVelocity({0.0f, 0.0f, 1.0f});
  EXPECT_FALSE(body->IsSleeping());
}

struct ForceCase {
  const char* name;
  ForceMode mode;
  Vector3 push;
  float mass;
};

class ForceTest : public RigidbodyTest, public ::testing::WithParamInterface<ForceCase> {};

// Force: nothing changes until the step, which adds F dt / m; impulse: J / m
// at once, and the step adds nothing more.
TEST_P(ForceTest, ChangesTheVelocityByTheLawOfItsMode) {
  const ForceCase& c = GetParam();
  SceneObject* ball = Ball("Ball", {0.0f, 5.0f, 0.0f}, 0.5f, c.mass);
  Rigidbody* body = BodyOf(ball);
  // With gravity off, the push is the only thing that can change the velocity, so dv can be
  // compared with it directly.
  body->SetUseGravity(false);
  body->SetAngularDamping(0.0f);
  Step();
  const Vector3 start{1.0f, 0.0f, 0.0f};
  body->SetVelocity(start);
  body->AddForce(c.push, c.mode);
  const float dt = Engine::Time::FixedDeltaTime();
  // Worked cases: a force of (0, 30, -6) on mass 3 gives (0, 0.2, -0.04) after one 0.02 s step,
  // while an impulse of (0, 6, 3) on mass 4 gives (0, 1.5, 0.75) whatever the step length.
  const Vector3 expected = c.mode == ForceMode::Force ? c.push * dt / c.mass : c.push / c.mass;
  if (c.mode == ForceMode::Force) {
    EXPECT_EQ(body->Velocity(), start);
  } else {
    EXPECT_NEAR(body->Velocity().x - start.x, expected.x, 1e-6f);
  }
  Step();
  const Vector3 dv = body->Velocity() - start;
  // The tolerance scales with the expected change; the small constant keeps it above zero for axes
  // where no change is expected.
  EXPECT_NEAR(dv.x, expected.x, 1e-5f * std::fabs(expected.x) + 1e-7f);
  EXPECT_NEAR(dv.y, expected.y, 1e-5f * std::fabs(expected.y) + 1e-7f);
  EXPECT_NEAR(dv.z, expected.z, 1e-5f * std::fabs(expected.z) + 1e-7f);
  // A force lasts one step only.
  const Vector3 after = body->Velocity();
  Step();
  EXPECT_EQ(body->Velocity(), after);
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceTest,
                         ::testing::Values(ForceCase{"ForceOnUnitMass", ForceMode::Force, {10.0f, 0.0f, 0.0f}, 1.0f},
                                           ForceCase{"ForceOnHeavyBody", ForceMode::Force, {0.0f, 30.0f, -6.0f}, 3.0f},
                                           ForceCase{"ImpulseOnUnitMass", ForceMode::Impulse, {2.0f, 0.0f, 0.0f}, 1.0f},
                                           ForceCase{"ImpulseOnHeavyBody", ForceMode::Impulse, {0.0f, 6.0f, 3.0f}, 4.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RigidbodyTest, AKinematicBodyFollowsItsPathAndPushesABall) {
  Floor();
  SceneObject* pusher = Box("Pusher", {-2.0f, 0.5f, 0.0f}, {1.0f, 1.0f, 1.0f});
  Rigidbody* kinematic = pusher->AddComponent<Rigidbody>();
  kinematic->SetKinematic(true);
  SceneObject* ball = Ball("Ball", {0.0f, 0.5f, 0.0f});
  Step();
  for (int i = 1; i <= 60; ++i) {
    // The transform alone drives the pusher, 0.05 a step or 2.5 units per second. Its face starts
    // 1 unit from the ball's surface, so they meet after about 20 of the 60 steps.
    pusher->GetTransform().SetPosition({-2.0f + 0.05f * static_cast<float>(i), 0.5f, 0.0f});
    Step();
    // The path is kept exactly: nothing pushes a kinematic body back.
    EXPECT_EQ(pusher->GetTransform().Position().x, -2.0f + 0.05f * static_cast<float>(i));
  }
  EXPECT_GT(ball->GetTransform().Position().x, 0.4f);
  EXPECT_GT(BodyOf(ball)->Velocity().x, 0.5f);
}

TEST_F(RigidbodyTest, MadeKinematicInPlayABodyFreezesWhereItIs) {
  SceneObject* ball = Ball("Ball", {0.0f, 5.0f, 0.0f});
  Rigidbody* body = BodyOf(ball);
  body->SetVelocity({4.0f, 0.0f, 0.0f});
  Step(10);
  // The switch clears the velocity, so neither the sideways motion nor gravity moves the body in
  // the next ten steps. Switching back lets it fall from the frozen place.
  body->SetKinematic(true);
  EXPECT_EQ(body->Velocity(), Vector3::Zero());
  const Vector3 frozen = ball->GetTransform().Position();
  Step(10);
  EXPECT_EQ(ball->GetTransform().Position(), frozen);
  body->SetKinematic(false);
  Step(10);
  EXPECT_LT(ball->GetTransform().Position().y, frozen.y);  // falls again
}

TEST_F(RigidbodyTest, GravityTurnedOffAndOnInPlay) {
  SceneObject* ball = Ball("Ball", {0.0f, 10.0f, 0.0f});
  Rigidbody* body = BodyOf(ball);
  body->SetUseGravity(false);
  Step(20);
  EXPECT_EQ(ball->GetTransform().Position().y, 10.0f);
  body->SetUseGravity(true);
  Step(10);
  // Ten steps of 0.02 s at -9.81 give -1.962, so the whole pull must arrive, with nothing lost to
  // damping.
  EXPECT_NEAR(body->Velocity().y, -9.81f * 10.0f * Engine::Time::FixedDeltaTime(), 1e-4f);
  body->SetUseGravity(false);
  const float falling = body->Velocity().y;
  Step(10);
  EXPECT_EQ(body->Velocity().y, falling);  // no more pull, the motion stays
}

TEST_F(RigidbodyTest, NothingStepsAtTimeScaleZero) {
  SceneObject* ball = Ball("Ball", {0.0f, 10.0f, 0.0f});
  BodyOf(ball)->SetVelocity({1.0f, 0.0f, 0.0f});
  Step();
  const Vector3 held = ball->GetTransform().Position();
  Engine::Time::SetTimeScale(0.0f);
  Step(20);
  EXPECT_EQ(ball->GetTransform().Position(), held);
  // Step has no effect on the ball while the scale is zero, so it must be restored before the
  // motion can be seen to resume.
  Engine::Time::SetTimeScale(1.0f);
  Step();
  EXPECT_GT(ball->GetTransform().Position().x, held.x);
}

TEST_F(RigidbodyTest, TheWorldGravityIsASetting) {
  EXPECT_EQ(Engine::Physics::Gravity(), Vector3(0.0f, -9.81f, 0.0f));
  SceneObject* ball = Ball("Ball", {0.0f, 10.0f, 0.0f});
  Engine::Physics::SetGravity({2.0f, 0.0f, 0.0f});
  Step(10);
  // Ten steps at 2 give 0.4 along x. A y velocity of exactly zero shows that the new gravity
  // replaces the default one and is not added to it.
  EXPECT_NEAR(BodyOf(ball)->Velocity().x, 2.0f * 10.0f * Engine::Time::FixedDeltaTime(), 1e-5f);
  EXPECT_EQ(BodyOf(ball)->Velocity().y, 0.0f);
}

struct TunnelCase {
  const char* name;
  bool continuous;
  bool passesThrough;
};

class ContinuousCollisionTest : public RigidbodyTest, public ::testing::WithParamInterface<TunnelCase> {};

// At 100 units per second a ball of diameter 1 moves 2 units a step: without
// the sweep it jumps over a wall 0.2 thick.
TEST_P(ContinuousCollisionTest, AFastBallAndAThinWall) {
  const TunnelCase& c = GetParam();
  Box("Wall", {5.0f, 0.0f, 0.0f}, {0.2f, 10.0f, 10.0f});
  SceneObject* ball = Ball("Ball", {0.0f, 0.0f, 0.0f});
  Rigidbody* body = BodyOf(ball);
  body->SetUseGravity(false);
  body->SetContinuousCollision(c.continuous);
  // The wall spans x = 4.9 to 5.1. Stepped positions are 2, 4, 6: at 4 the ball reaches 4.5 and at
  // 6 it begins at 5.5, so no step ends in an overlap. The start place and speed must keep this
  // spacing for the unswept case to pass through.
  body->SetVelocity({100.0f, 0.0f, 0.0f});
  Step(10);
  EXPECT_EQ(ball->GetTransform().Position().x > 5.0f, c.passesThrough);
}

INSTANTIATE_TEST_SUITE_P(Sweeps, ContinuousCollisionTest,
                         ::testing::Values(TunnelCase{"Swept", true, false}, TunnelCase{"Stepped", false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RigidbodyTest, ADeactivatedBodyReturnsAtRestWhereItsTransformIs) {
  SceneObject* ball = Ball("Ball", {0.0f, 10.0f, 0.0f});
  Rigidbody* body = BodyOf(ball);
  body->SetUseGravity(false);
  body->SetVelocity({1.0f, 0.0f, 0.0f});
  Step(5);
  ball->SetActive(false);
  // Moved while inactive, the ball must take up this place on its return. Its old velocity of 1 is
  // dropped, so it stays there; a stale pose or a kept velocity would show in the exact
  // comparisons.
  ball->GetTransform().SetPosition({7.0f, 3.0f, 0.0f});
  Step(5);
  EXPECT_EQ(ball->GetTransform().Position(), Vector3(7.0f, 3.0f, 0.0f));
  ball->SetActive(true);
  Step(5);
  EXPECT_EQ(ball->GetTransform().Position(), Vector3(7.0f, 3.0f, 0.0f));
  EXPECT_EQ(body->Velocity(), Vector3::Zero());
}

TEST_F(RigidbodyTest, ATeleportedBodyGoesOnFromItsNewPlace) {
  SceneObject* ball = Ball("Ball", {0.0f, 10.0f, 0.0f});
  BodyOf(ball)->SetUseGravity(false);
  BodyOf(ball)->SetVelocity({1.0f, 0.0f, 0.0f});
  Step(3);
  ball->GetTransform().SetPosition({-20.0f, 1.0f, 2.0f});
  Step();
  const Vector3 p = ball->GetTransform().Position();
  // Unlike deactivation, a move in play keeps the velocity: one step at 1 unit per second adds
  // 0.02 to the new x, and y and z stay as written.
  EXPECT_NEAR(p.x, -20.0f + Engine::Time::FixedDeltaTime(), 1e-5f);
  EXPECT_EQ(p.y, 1.0f);
  EXPECT_EQ(p.z, 2.0f);
}

TEST_F(RigidbodyTest, ChildCollidersMakeOneShapeThatFollowsScale) {
  Floor();
  // A dumbbell: a body with no collider of its own and two child spheres.
  SceneObject* bell = SceneObject::Create("Bell");
  bell->GetTransform().SetPosition({0.0f, 3.0f, 0.0f});
  for (const float x : {-1.0f, 1.0f}) {
    SceneObject* end = SceneObject::Create("End", &bell->GetTransform());
    end->GetTransform().SetLocalPosition({x, 0.0f, 0.0f});
    end->AddComponent<Engine::SphereCollider>()->SetRadius(0.5f);
  }
  bell->AddComponent<Rigidbody>();
  // The scale changes after the body was added, so the shape must follow it. With the unscaled
  // radius of 0.5 the bell would come to rest at y = 0.5 and not at 1.
  bell->GetTransform().SetLocalScale({1.0f, 2.0f, 1.0f});  // radius 1 from the largest axis
  Step(150);
  EXPECT_NEAR(bell->GetTransform().Position().y, 1.0f, 0.03f);
  ASSERT_EQ(bell->GetTransform().ChildCount(), 2u);
  // The collider sits on a child, yet it must name the body on the parent as its own.
  EXPECT_EQ(bell->GetTransform().GetChild(0).GetSceneObject().GetComponent<Engine::Collider>()->AttachedRigidbody(),
            BodyOf(bell));
}

struct BounceCase {
  const char* name;
  float ball;
  float floor;
  bool bounces;
};

class BouncinessTest : public RigidbodyTest, public ::testing::WithParamInterface<BounceCase> {};

// The contact takes the product of the two bouncinesses.
TEST_P(BouncinessTest, CombinesByProduct) {
  const BounceCase& c = GetParam();
  SceneObject* floor = Floor();
  floor->GetComponent<Engine::Collider>()->SetMaterial({0.5f, 0.0f, c.floor});
  SceneObject* ball = Ball("Ball", {0.0f, 3.0f, 0.0f});
  ball->GetComponent<Engine::Collider>()->SetMaterial({0.5f, 0.0f, c.ball});
  float lowest = 10.0f;
  float highestAfter = 0.0f;
  for (int i = 0; i < 100; ++i) {
    Step();
    const float y = ball->GetTransform().Position().y;
    if (y < lowest) lowest = y;
    // Heights count only once the ball has come below 0.6, close to its resting height of 0.5;
    // otherwise the start at y = 3 would pass for a bounce. With a product of 1 it climbs back
    // well above 1.5, and with a product of 0 it stays low.
    if (lowest < 0.6f) highestAfter = std::max(highestAfter, y);
  }
  EXPECT_EQ(highestAfter > 1.5f, c.bounces) << highestAfter;
}

INSTANTIATE_TEST_SUITE_P(Materials, BouncinessTest,
                         ::testing::Values(BounceCase{"BothLively", 1.0f, 1.0f, true},
                                           BounceCase{"DeadFloor", 1.0f, 0.0f, false},
                                           BounceCase{"DeadBall", 0.0f, 1.0f, false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RigidbodyTest, BadSettingsAreArgumentErrors) {
  SceneObject* ball = Ball("Ball", {0.0f, 0.0f, 0.0f});
  EXPECT_THROW(BodyOf(ball)->SetMass(0.0f), Orvane::ArgumentOutOfRangeException);
  // NaN fails every ordered comparison, so a check for "zero or less" alone would let it through.
  EXPECT_THROW(BodyOf(ball)->SetMass(std::nanf("")), Orvane::ArgumentOutOfRangeException);
  EXPECT_THROW(ball->GetComponent<Engine::SphereCollider>()->SetRadius(-1.0f), Orvane::ArgumentOutOfRangeException);
  // A rejected mass must leave the old one in place.
  EXPECT_EQ(BodyOf(ball)->Mass(), 1.0f);
}

}  // namespace
