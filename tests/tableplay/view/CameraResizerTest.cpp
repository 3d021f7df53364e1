// The top camera fitted to the screen by its resizer: when the resizer is
// made and again when asked after the screen changed.

#include <gtest/gtest.h>

#include <string>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/Screen.h"
#include "engine/render/Camera.h"
#include "tableplay/view/CameraResizer.h"

namespace EngineTest {
namespace {

class CameraResizerOnCamera : public RuntimeFixture {
 protected:
  void TearDown() override { Engine::Screen::SetSize(720, 1280); }
};

TEST_F(CameraResizerOnCamera, WideScreensKeep26Point67AndTallOnesWiden) {
  struct Case {
    std::string name;
    int width, height;
    float size;
  };
  const Case cases[] = {
      {"the 9:16 reference screen", 720, 1280, 26.67f},
      {"a landscape screen", 1920, 1080, 26.67f},
      {"a 3:4 tablet", 1536, 2048, 26.67f},
      {"a 9:19.5 phone: 30.00375 units across", 1080, 2340, 2340.0f * 15.001875f / 1080.0f},
      {"a 9:21 phone", 1080, 2520, 2520.0f * 15.001875f / 1080.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Screen::SetSize(c.width, c.height);
    Engine::SceneObject* o = Engine::SceneObject::Create("TopCamera");
    auto* camera = o->AddComponent<Engine::Camera>();
    camera->SetProjection(Engine::Camera::Projection::Orthographic);
    auto* resizer = o->AddComponent<Orvane::PoolControl::CameraResizer>();
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), c.size);
    if (c.size > 26.67f) {
      // The visible width stays 2 x 15.001875 units.
      EXPECT_NEAR(camera->OrthographicSize() * Engine::Camera::Aspect() * 2.0f, 30.00375f, 1e-3f);
    }
    // The frame step leaves it; asked again after the screen turned, it
    // follows the new screen.
    Frame();
    EXPECT_FLOAT_EQ(camera->OrthographicSize(), c.size);
    Engine::Screen::SetSize(c.height, c.width);
    resizer->UpdateCamera();
    EXPECT_FLOAT_EQ(camera->OrthographicSize(),
                    Orvane::PoolControl::CameraResizer::OrthographicSizeFor(c.height, c.width));
  }
}

}  // namespace
}  // namespace EngineTest
