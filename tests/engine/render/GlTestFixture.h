#pragma once
// A test that draws on the one GL window of its program: the window
// (GlWindowEnvironment, registered here for the whole program) at 720 x 1280
// portrait, a headless runtime on a manual clock with a render host on the
// window, and pixel probes of the frame last drawn.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/Color.h"
#include "engine/RuntimeFixture.h"
#include "engine/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/render/GlWindowEnvironment.h"
#include "engine/render/RenderHost.h"

namespace EngineTest {

inline const ::testing::Environment* const kGlWindow = ::testing::AddGlobalTestEnvironment(new GlWindowEnvironment);

// A pixel's colour, a byte a channel.
struct Rgb {
  int r, g, b;
};

// Whether every channel of got lies within tolerance of want's byte.
inline ::testing::AssertionResult Close(Rgb got, Engine::Color want, int tolerance = 6) {
  const Rgb w{static_cast<int>(want.r * 255.0f + 0.5f), static_cast<int>(want.g * 255.0f + 0.5f),
              static_cast<int>(want.b * 255.0f + 0.5f)};
  if (std::abs(got.r - w.r) <= tolerance && std::abs(got.g - w.g) <= tolerance && std::abs(got.b - w.b) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << got.r << ", " << got.g << ", " << got.b << ") is not (" << w.r << ", "
                                       << w.g << ", " << w.b << ")";
}

class GlTestFixture : public RuntimeFixture {
 protected:
  GlTestFixture() {
    GlWindowEnvironment::Get().SetSize(720, 1280);
    host_ = std::make_unique<Engine::RenderHost>(Runtime(), &GlWindowEnvironment::Get(), &clock_);
  }
  // The host goes right after the run, before the test's own members.
  void TearDown() override {
    RuntimeFixture::TearDown();
    host_.reset();
  }

  // The pixel at (x, y) from the bottom left of the frame last drawn.
  Rgb Pixel(int x, int y) const {
    std::vector<std::uint8_t> px;
    int w = 0, h = 0;
    host_->Renderer()->ReadFrame(px, w, h);
    const std::size_t i =
        (static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
    return {px[i], px[i + 1], px[i + 2]};
  }
  // The pixel where camera shows the world point.
  Rgb PixelAt(const Engine::Camera& camera, Engine::Vector3 world) const {
    const Engine::Vector3 s = camera.WorldToScreenPoint(world);
    return Pixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }

  std::unique_ptr<Engine::RenderHost> host_;
};

}  // namespace EngineTest
