// The cue-ball tracer turns about the vertical toward the ball tagged
// "CueBall", and keeps the ball it found first.

#include "tableplay/hud/TraceCueBall.h"

#include <gtest/gtest.h>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"

namespace {

using Engine::Vector3;

// Each test places a tagged ball and a tracer, runs a frame so the tracer can find the ball and
// turn, then reads the tracer's forward vector.
class TraceCueBallTest : public EngineTest::RuntimeFixture {
 protected:
  Engine::SceneObject* Ball(const char* tag, Vector3 at) {
    Engine::SceneObject* o = Engine::SceneObject::Create("Ball");
    o->SetTag(tag);
    o->GetTransform().SetPosition(at);
    return o;
  }
};

TEST_F(TraceCueBallTest, FacesTheCueBallAtItsOwnHeight) {
  struct Case {
    const char* name;
    Vector3 tracer, ball, forward;
  };
  const Case cases[] = {
      {"ahead and above", {0, 2, 0}, {3, 7, 4}, {0.6f, 0, 0.8f}},
      {"behind and below", {1, 0, 1}, {1, -5, -4}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::SceneObject* ball = Ball("CueBall", c.ball);
    Engine::SceneObject* tracer = Engine::SceneObject::Create("Tracer");
    tracer->GetTransform().SetPosition(c.tracer);
    tracer->AddComponent<Orvane::PoolControl::TraceCueBall>();
    Frame();
    // The height difference is dropped before normalising: in the first case the offset (3, 5, 4)
    // becomes (3, 0, 4), of length 5, giving (0.6, 0, 0.8).
    const Vector3 f = tracer->GetTransform().Forward();
    EXPECT_NEAR(f.x, c.forward.x, 1e-5f);
    EXPECT_NEAR(f.y, c.forward.y, 1e-5f);
    EXPECT_NEAR(f.z, c.forward.z, 1e-5f);
    tracer->Destroy();
    ball->Destroy();
    // Lets a frame pass after both are destroyed, so the next tracer does not pick up this case's
    // ball.
    Frame();
  }
}

TEST_F(TraceCueBallTest, KeepsTheBallItFoundFirst) {
  Engine::SceneObject* first = Ball("CueBall", {0, 0, 5});
  Engine::SceneObject* tracer = Engine::SceneObject::Create("Tracer");
  tracer->AddComponent<Orvane::PoolControl::TraceCueBall>();
  Frame();
  first->SetTag("Untagged");
  Ball("CueBall", {5, 0, 0});
  // The two balls now lie on opposite sides, so a new search by tag would give +1 in x and the
  // kept ball gives -1.
  first->GetTransform().SetPosition({-5, 0, 0});
  Frame();
  EXPECT_NEAR(tracer->GetTransform().Forward().x, -1.0f, 1e-5f);
}

}  // namespace
