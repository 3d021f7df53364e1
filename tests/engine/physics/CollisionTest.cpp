/*
 * Runs small rigid-body scenes and checks what a collision reports and what its handlers may do.
 * Each test builds its objects, attaches a Recorder and calls Step; during those steps the
 * recorder stores each collision as a hit and then runs the test's own handler, if one is set. The
 * geometry and speed tests read the stored hits afterwards. The handler tests change the scene
 * from inside the event and step again before looking at the result, so the contact has to fall
 * within the first run of steps.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/PhysicsFixture.h"

namespace {

using Engine::Collider;
using Engine::SceneObject;
using Engine::Vector3;
using PhysicsTest::PhysicsFixture;
using PhysicsTest::Recorder;

// Adds nothing to the fixture; it names the suite and is the base of the parameterised suites
// below.
class CollisionTest : public PhysicsFixture {};

TEST_F(CollisionTest, NormalsPointFromTheOtherColliderTowardTheReceiver) {
  // Centred at -0.5 and 1 high, the floor has its top at y = 0. The ball of radius 0.5 starts at y
  // = 2, so it falls 1.5 and touches at (1, 0, -2).
  SceneObject* floor = Box("Floor", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});
  SceneObject* ball = Ball("Ball", {1.0f, 2.0f, -2.0f});
  Recorder* floorLog = floor->AddComponent<Recorder>();
  Recorder* ballLog = ball->AddComponent<Recorder>();
  Step(60);
  ASSERT_EQ(ballLog->hits.size(), 1u);  // one contact, begun once
  ASSERT_EQ(floorLog->hits.size(), 1u);
  const Recorder::Hit& onBall = ballLog->hits[0];
  const Recorder::Hit& onFloor = floorLog->hits[0];
  EXPECT_EQ(onBall.other, "Floor");
  // The floor has a collider but no body, so the ball is told of no rigidbody, while the floor is
  // told of the ball's.
  EXPECT_FALSE(onBall.otherHasBody);
  EXPECT_EQ(onFloor.other, "Ball");
  EXPECT_TRUE(onFloor.otherHasBody);
  ASSERT_FALSE(onBall.contacts.empty());
  // The loop pairs the two lists by index, so they must have the same length.
  ASSERT_EQ(onBall.contacts.size(), onFloor.contacts.size());
  for (std::size_t i = 0; i < onBall.contacts.size(); ++i) {
    const Engine::ContactPoint& c = onBall.contacts[i];
    EXPECT_NEAR(c.normal.y, 1.0f, 1e-5f);
    EXPECT_NEAR(c.point.x, 1.0f, 1e-3f);
    EXPECT_NEAR(c.point.y, 0.0f, 0.05f);
    EXPECT_NEAR(c.point.z, -2.0f, 1e-3f);
    // Compared exactly, not within a tolerance: both sides must report the same contact, with only
    // the normal reversed.
    EXPECT_EQ(onFloor.contacts[i].normal, -c.normal);
    EXPECT_EQ(onFloor.contacts[i].point, c.point);
  }
  // The other's velocity minus the receiver's: the ball was falling.
  EXPECT_GT(onBall.relativeVelocity.y, 1.0f);
  // Swapping receiver and other only flips the sign, so this too holds exactly.
  EXPECT_EQ(onFloor.relativeVelocity, -onBall.relativeVelocity);
}

TEST_F(CollisionTest, ASideHitOnAWall) {
  // The wall is 1 thick around x = 3, so its near face is at 2.5 and the ball's centre gets no
  // further than about 2.
  Box("Wall", {3.0f, 0.0f, 0.0f}, {1.0f, 4.0f, 4.0f});
  SceneObject* ball = Ball("Ball", {0.0f, 0.0f, 0.0f});
  // Without gravity the ball flies level, and the contact normal lies along x alone.
  BodyOf(ball)->SetUseGravity(false);
  BodyOf(ball)->SetVelocity({4.0f, 0.0f, 0.0f});
  Recorder* log = ball->AddComponent<Recorder>();
  Step(40);
  ASSERT_EQ(log->hits.size(), 1u);
  ASSERT_FALSE(log->hits[0].contacts.empty());
  EXPECT_NEAR(log->hits[0].contacts[0].normal.x, -1.0f, 1e-5f);
  EXPECT_NEAR(log->hits[0].contacts[0].point.x, 2.5f, 0.05f);
}

// The two speeds lie on either side of a strict limit of 1.0; the name becomes the test's suffix.
struct SpeedCase {
  const char* name;
  float speed;
  bool faster;  // relative speed strictly above 1.0
};

class RelativeSpeedTest : public CollisionTest, public ::testing::WithParamInterface<SpeedCase> {};

// The relative velocity is taken before the step in which the contact
// begins, so it is exactly what the ball was given, with nothing of the
// contact's own change in it; at delivery the velocity is the one the
// contact left (slowed, the gap closing).
TEST_P(RelativeSpeedTest, IsTheSpeedBeforeTheContact) {
  const SpeedCase& c = GetParam();
  // The wall's face is at x = 1.5 and the ball's surface starts at 0.5, so the ball has 1 unit to
  // cover within the 60 steps, even at the slower speed.
  Box("Wall", {2.0f, 0.0f, 0.0f}, {1.0f, 4.0f, 4.0f});
  SceneObject* ball = Ball("Ball", {0.0f, 0.0f, 0.0f});
  Engine::Rigidbody* body = BodyOf(ball);
  body->SetUseGravity(false);
  body->SetAngularDamping(0.0f);
  body->SetVelocity({c.speed, 0.0f, 0.0f});
  Recorder* log = ball->AddComponent<Recorder>();
  // Negative, so the lower bound at the end fails if the handler never runs.
  float speedAtDelivery = -1.0f;
  // The velocity is sampled inside the event, because after all 60 steps it would say nothing
  // about the moment of contact.
  log->onEvent = [&](const std::string&, Collider&) { speedAtDelivery = body->Velocity().x; };
  Step(60);
  ASSERT_EQ(log->hits.size(), 1u);
  const float relative = log->hits[0].relativeVelocity.Magnitude();
  // Exact equality matters for the next line: a rounding error that turned 1.0 into 1.0000001
  // would put the first case above the limit.
  EXPECT_EQ(relative, c.speed);
  EXPECT_EQ(relative > 1.0f, c.faster);
  // The wall is at rest, so other minus receiver is 0 - speed along x.
  EXPECT_EQ(log->hits[0].relativeVelocity, Vector3(-c.speed, 0.0f, 0.0f));
  EXPECT_GE(speedAtDelivery, 0.0f);
  EXPECT_LT(speedAtDelivery, c.speed);
}

INSTANTIATE_TEST_SUITE_P(Speeds, RelativeSpeedTest,
                         ::testing::Values(SpeedCase{"ExactlyOne", 1.0f, false}, SpeedCase{"JustAbove", 1.01f, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(CollisionTest, AChildColliderReportsToItsObjectAndToTheBodysObject) {
  Box("Floor", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});
  SceneObject* body = SceneObject::Create("Body");
  body->GetTransform().SetPosition({0.0f, 2.0f, 0.0f});
  SceneObject* foot = SceneObject::Create("Foot", &body->GetTransform());
  foot->AddComponent<Engine::SphereCollider>();
  // The body is added after the child's collider, so it has to take up colliders that already
  // exist below it.
  body->AddComponent<Engine::Rigidbody>();
  Recorder* bodyLog = body->AddComponent<Recorder>();
  Recorder* footLog = foot->AddComponent<Recorder>();
  Step(60);
  // One hit each: the parent hears of its child's contact, and neither object hears of it twice.
  ASSERT_EQ(bodyLog->hits.size(), 1u);
  ASSERT_EQ(footLog->hits.size(), 1u);
  // The parent's record names the collider that touched, not the object that carries the body.
  EXPECT_EQ(bodyLog->hits[0].self, "Foot");
  EXPECT_EQ(bodyLog->hits[0].other, "Floor");
}

// A ball rolls into a second one lying still; the second one's handler acts
// on itself or on the first at the contact. Each action must hold from the
// next step on, and nothing may be left dangling (the sanitizer runs too).
struct HandlerCase {
  const char* name;
  // Runs inside the collision event. It gets the other side as a collider, as a receiver does,
  // while check gets the two scene objects after more steps have run.
  std::function<void(SceneObject& self, Collider& other)> act;
  std::function<void(SceneObject& self, SceneObject& other)> check;
};

class HandlerTest : public CollisionTest, public ::testing::WithParamInterface<HandlerCase> {};

TEST_P(HandlerTest, AppliesBeforeTheNextStep) {
  const HandlerCase& c = GetParam();
  // The balls touch when their centres are 1 apart, so the mover travels from -2 to -1 before the
  // contact.
  SceneObject* mover = Ball("Mover", {-2.0f, 0.0f, 0.0f});
  SceneObject* target = Ball("Target", {0.0f, 0.0f, 0.0f});
  for (SceneObject* o : {mover, target}) BodyOf(o)->SetUseGravity(false);
  BodyOf(mover)->SetVelocity({3.0f, 0.0f, 0.0f});
  Recorder* log = target->AddComponent<Recorder>();
  // Keeps the action to the first contact; a second one would otherwise push or move the target
  // again and blur the check.
  bool acted = false;
  log->onEvent = [&](const std::string&, Collider& other) {
    if (acted) return;
    acted = true;
    c.act(*target, other);
  };
  // The contact must fall within these steps. The next 20 give the action time to show in the
  // positions.
  Step(20);
  ASSERT_TRUE(acted);
  Step(20);
  c.check(*target, *mover);
}

INSTANTIATE_TEST_SUITE_P(
    Actions, HandlerTest,
    ::testing::Values(
        HandlerCase{"DestroysTheOther", [](SceneObject&, Collider& other) { other.GetSceneObject()->Destroy(); },
                    [](SceneObject& self, SceneObject&) {
                      // The sphere spans x from -30 to 10, wide enough for both balls wherever
                      // they went, so a count of one means that the destroyed ball has left the
                      // queries.
                      EXPECT_EQ(Engine::Physics::OverlapSphere({-10.0f, 0.0f, 0.0f}, 20.0f).size(), 1u);
                      // The target still moves off with the push of the hit, although the ball
                      // that gave it is gone.
                      EXPECT_GT(self.GetTransform().Position().x, 0.5f);
                    }},
        HandlerCase{"DestroysItself", [](SceneObject& self, Collider&) { self.Destroy(); },
                    [](SceneObject&, SceneObject& other) {
                      EXPECT_EQ(Engine::Physics::OverlapSphere({-10.0f, 0.0f, 0.0f}, 20.0f).size(), 1u);
                      (void)other;
                    }},
        HandlerCase{"DeactivatesItself", [](SceneObject& self, Collider&) { self.SetActive(false); },
                    [](SceneObject& self, SceneObject&) {
                      EXPECT_FALSE(self.ActiveInHierarchy());
                      // The inactive object still exists and has a position, but a query at that
                      // very place must not find its collider.
                      for (Collider* found : Engine::Physics::OverlapSphere(self.GetTransform().Position(), 0.1f)) {
                        EXPECT_NE(found->GetSceneObject(), &self);
                      }
                    }},
        HandlerCase{"MakesItselfKinematic",
                    [](SceneObject& self, Collider&) { self.GetComponent<Engine::Rigidbody>()->SetKinematic(true); },
                    [](SceneObject& self, SceneObject& other) {
                      EXPECT_NEAR(self.GetTransform().Position().x, 0.0f, 0.1f);  // frozen where it was hit
                      // The centres were 1 apart at the contact, so a mover held back by the
                      // target stays near x = -1 or to the left of it.
                      EXPECT_LT(other.GetTransform().Position().x, -0.9f);        // the mover stopped or bounced
                    }},
        HandlerCase{"SetsTheOthersVelocity",
                    [](SceneObject&, Collider& other) {
                      // The velocity set here replaces what the contact left, and with gravity off
                      // the mover keeps climbing.
                      other.AttachedRigidbody()->SetVelocity({0.0f, 5.0f, 0.0f});
                    },
                    [](SceneObject&, SceneObject& other) {
                      EXPECT_GT(other.GetTransform().Position().y, 1.5f);
                    }},
        HandlerCase{"PushesItselfUp",
                    [](SceneObject& self, Collider&) {
                      // The target has the builder's default mass of 1, so an impulse of 4 adds 4
                      // units per second upward.
                      self.GetComponent<Engine::Rigidbody>()->AddForce({0.0f, 4.0f, 0.0f}, Engine::ForceMode::Impulse);
                    },
                    [](SceneObject& self, SceneObject&) { EXPECT_GT(self.GetTransform().Position().y, 1.2f); }},
        HandlerCase{"MovesItself", [](SceneObject& self, Collider&) { self.GetTransform().SetPosition({0.0f, 50.0f, 0.0f}); },
                    [](SceneObject& self, SceneObject&) { EXPECT_GT(self.GetTransform().Position().y, 49.0f); }},
        HandlerCase{"MovesItselfToALayerThatDoesNotCollide",
                    [](SceneObject& self, Collider& other) {
                      // Layer 0 is the one the mover was created on. Both the ignored pair and the
                      // target's move to layer 5 are needed before the two stop colliding.
                      Engine::Physics::IgnoreLayerCollision(0, 5);
                      self.SetLayer(5);
                      // The contact has slowed the mover, so it gets a new speed to carry it clear
                      // through the target.
                      other.AttachedRigidbody()->SetVelocity({10.0f, 0.0f, 0.0f});
                    },
                    [](SceneObject& self, SceneObject& other) {
                      // The mover now passes through the target.
                      EXPECT_GT(other.GetTransform().Position().x, self.GetTransform().Position().x + 1.0f);
                    }}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
