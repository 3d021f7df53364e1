#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/PhysicsFixture.h"

namespace {

using Engine::SceneObject;
using Engine::Vector3;
using PhysicsTest::PhysicsFixture;
using PhysicsTest::Recorder;

class TriggerTest : public PhysicsFixture {
 protected:
  // A trigger volume two units wide about the origin, listening, and a ball
  // with no gravity, listening too.
  void SetUp() override {
    zone_ = Box("Zone", {0.0f, 0.0f, 0.0f}, {2.0f, 2.0f, 2.0f}, true);
    zoneLog_ = zone_->AddComponent<Recorder>();
  }
  SceneObject* FloatingBall(Vector3 at) {
    SceneObject* ball = Ball("Ball", at);
    BodyOf(ball)->SetUseGravity(false);
    ballLog_ = ball->AddComponent<Recorder>();
    return ball;
  }

  SceneObject* zone_ = nullptr;
  Recorder* zoneLog_ = nullptr;
  Recorder* ballLog_ = nullptr;
};

TEST_F(TriggerTest, ABallCrossingHearsEnterThenStayOnEveryStepThenExit) {
  SceneObject* ball = FloatingBall({-3.0f, 0.0f, 0.0f});
  BodyOf(ball)->SetVelocity({5.0f, 0.0f, 0.0f});
  Step(70);
  EXPECT_GT(ball->GetTransform().Position().x, 3.0f);  // a trigger does not push
  EXPECT_EQ(BodyOf(ball)->Velocity(), Vector3(5.0f, 0.0f, 0.0f));
  for (const std::vector<std::string>* log : {&zoneLog_->log, &ballLog_->log}) {
    const std::string other = log == &zoneLog_->log ? "Ball" : "Zone";
    ASSERT_GE(log->size(), 3u);
    EXPECT_EQ(log->front(), "enter " + other);
    EXPECT_EQ(log->back(), "exit " + other);
    for (std::size_t i = 1; i + 1 < log->size(); ++i) EXPECT_EQ((*log)[i], "stay " + other) << i;
  }
  // Overlapping while the centre runs from -1.5 to 1.5 (plus the contact
  // margin): 3 units at 0.1 a step.
  EXPECT_NEAR(static_cast<double>(zoneLog_->Count("stay Ball")), 30.0, 2.0);
}

TEST_F(TriggerTest, ASleepingBallInsideGoesOnHearingStay) {
  SceneObject* ball = FloatingBall({0.0f, 0.0f, 0.0f});
  Step(2);
  BodyOf(ball)->Sleep();
  zoneLog_->log.clear();
  Step(10);
  EXPECT_TRUE(BodyOf(ball)->IsSleeping());
  EXPECT_EQ(zoneLog_->Count("stay Ball"), 10);
  EXPECT_EQ(zoneLog_->log.size(), 10u);
}

TEST_F(TriggerTest, ADeactivatedBallExitsAtOnceAndEntersAgainWhenBack) {
  SceneObject* ball = FloatingBall({0.0f, 0.0f, 0.0f});
  Step(3);
  zoneLog_->log.clear();
  ball->SetActive(false);
  EXPECT_EQ(zoneLog_->log, std::vector<std::string>{"exit Ball"});
  Step(3);
  EXPECT_EQ(zoneLog_->log.size(), 1u);
  ball->SetActive(true);
  Step();
  EXPECT_EQ(zoneLog_->log.back(), "enter Ball");
}

TEST_F(TriggerTest, ADisabledColliderExits) {
  SceneObject* ball = FloatingBall({0.0f, 0.0f, 0.0f});
  Step(3);
  zoneLog_->log.clear();
  ball->GetComponent<Engine::SphereCollider>()->SetEnabled(false);
  EXPECT_EQ(zoneLog_->log, std::vector<std::string>{"exit Ball"});
}

TEST_F(TriggerTest, ADestroyedBallExitsBeforeTheNextStepAndIsHeardOfNoMore) {
  SceneObject* ball = FloatingBall({0.0f, 0.0f, 0.0f});
  Step(3);
  zoneLog_->log.clear();
  ball->Destroy();
  Step(3);
  EXPECT_EQ(zoneLog_->log, std::vector<std::string>{"exit Ball"});
}

TEST_F(TriggerTest, ABallDestroyedByAStayHandlerLeavesBeforeTheNextStep) {
  SceneObject* ball = FloatingBall({0.0f, 0.0f, 0.0f});
  Step(2);
  zoneLog_->log.clear();
  zoneLog_->onEvent = [](const std::string& kind, Engine::Collider& other) {
    if (kind == "stay") other.GetSceneObject()->Destroy();
  };
  // Two fixed steps in one frame: the destroyed ball is out for the second.
  Frame(2.0 * static_cast<double>(Engine::Time::FixedDeltaTime()));
  EXPECT_EQ(zoneLog_->log, (std::vector<std::string>{"stay Ball", "exit Ball"}));
  EXPECT_TRUE(Engine::Physics::OverlapSphere({0.0f, 0.0f, 0.0f}, 0.1f).empty());
  (void)ball;
}

TEST_F(TriggerTest, ACarriedTriggerMovesWithItsBodyAndReportsToTheBodysObject) {
  // A ball with a trigger halo on a child object, moving into a static box.
  SceneObject* ball = FloatingBall({-6.0f, 0.0f, 0.0f});
  SceneObject* halo = SceneObject::Create("Halo", &ball->GetTransform());
  halo->AddComponent<Engine::SphereCollider>()->SetRadius(1.5f);
  halo->GetComponent<Engine::SphereCollider>()->SetTrigger(true);
  Box("Crate", {-2.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f});
  BodyOf(ball)->SetVelocity({2.0f, 0.0f, 0.0f});
  Step(60);  // the halo reaches the crate when the ball is at x = -4
  EXPECT_LT(ball->GetTransform().Position().x, -3.0f);  // the ball itself never does
  EXPECT_GE(ballLog_->Count("enter Crate"), 1);
}

}  // namespace
