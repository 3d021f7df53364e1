// The drag of the injected-input test made on a real display (run under
// Xvfb): the pointer moved with SDL_WarpMouseInWindow and the button events
// pushed into SDL's queue come through the host's event loop with the same
// pointer events and polled states.

#include <SDL.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/RuntimeFixture.h"
#include "engine/Screen.h"
#include "engine/render/GlTestFixture.h"
#include "engine/render/Input.h"
#include "engine/render/InputDrag.h"
#include "engine/render/RenderHost.h"

// SDL's D-Bus connection keeps about 1 KB in libdbus-1 to the end of the
// process, which the leak checker would report.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace EngineTest {
namespace {

using Engine::Input;
using Engine::Vector2;

class XvfbInputTest : public GlTestFixture {
 protected:
  void Push(const SDL_Event& e) {
    SDL_Event copy = e;
    copy.button.windowID = SDL_GetWindowID(GlWindowEnvironment::Get().Handle());
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
  }
  // Moves the pointer and runs frames until the display has reported it.
  void WarpTo(int x, int y) {
    SDL_WarpMouseInWindow(GlWindowEnvironment::Get().Handle(), x, y);
    const Vector2 want{static_cast<float>(x), static_cast<float>(Engine::Screen::Height() - 1 - y)};
    for (int i = 0; i < 200 && Input::MousePosition() != want; ++i) {
      SDL_Delay(5);
      host_->Frame();
    }
    ASSERT_EQ(Input::MousePosition(), want) << "the display did not report the warp";
  }
};

TEST_F(XvfbInputTest, AWarpedAndPushedDragComesThroughTheEventLoop) {
  ASSERT_EQ(Engine::Window::DriverName(), "x11");
  host_->Frame();
  ASSERT_EQ(Engine::Screen::Height(), 1280);
  WarpTo(100, 1000);
  PointerRecorder rec;
  Push(MouseButton(true, 100, 1000));
  host_->Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::PointerPosition(), Vector2(100, 279));
  WarpTo(130, 960);
  EXPECT_TRUE(Input::GetMouseButton(0));
  Push(MouseButton(false, 130, 960));
  host_->Frame();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  host_->Frame();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));

  const auto kinds = rec.Kinds();
  ASSERT_GE(kinds.size(), 5u);
  EXPECT_EQ(kinds.front(), "press");
  EXPECT_THAT(std::vector<std::string>(kinds.end() - 3, kinds.end()), ::testing::ElementsAre("drag end", "release", "click"));
  for (std::size_t i = 1; i + 3 < kinds.size(); ++i) EXPECT_EQ(kinds[i], "drag");
  EXPECT_EQ(rec.records.front().data.position, Vector2(100, 279));
  EXPECT_EQ(rec.records.back().data.position, Vector2(130, 319));
  EXPECT_EQ(rec.records.back().data.pressPosition, Vector2(100, 279));
  // The deltas add up to the whole movement.
  Vector2 sum;
  for (const auto& r : rec.records) {
    if (r.kind == "drag" || r.kind == "drag end") sum += r.data.delta;
  }
  EXPECT_EQ(sum, Vector2(30, 40));
}

}  // namespace
}  // namespace EngineTest
