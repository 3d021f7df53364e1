// Pointer and key input injected through the host's event path with no
// window: the pointer events of a drag and a tap, the polled states frame by
// frame, the first-finger rule, and the host's reports to the runtime.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/RuntimeFixture.h"
#include "engine/Screen.h"
#include "engine/render/Input.h"
#include "engine/render/InputDrag.h"
#include "engine/render/RenderHost.h"

namespace EngineTest {
namespace {

using ::testing::ElementsAre;
using Engine::Input;
using Engine::Vector2;

class InputTest : public RuntimeFixture {
 protected:
  // With a null window nothing here supplies a screen size, so it is set by hand. The height
  // matters: mouse y is flipped as 1279 - y.
  InputTest() : host_(Runtime(), nullptr) { Engine::Screen::SetSize(720, 1280); }
  void Step() { Frame(); }
  Engine::RenderHost host_;
};

TEST_F(InputTest, AnInjectedDragGivesItsEventsAndStates) {
  PointerRecorder rec;
  // Down at (100, 1000) in SDL's coordinates: y up that is 1280 - 1 - 1000 = 279.
  host_.Inject(MouseButton(true, 100, 1000));
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::AnyKeyDown());
  EXPECT_EQ(Input::MousePosition(), Vector2(100, 279));
  EXPECT_EQ(Input::PointerPosition(), Vector2(100, 279));

  // This move is 2 and 1 pixels from the press and gives no drag of its own, but its distance is
  // not lost: the first drag reports (110, 289) - (100, 279) = (10, 10), counted from the press.
  host_.Inject(MouseMotion(102, 999, true));  // under the drag threshold
  host_.Inject(MouseMotion(110, 990, true));
  Step();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  host_.Inject(MouseMotion(130, 960, true));
  Step();
  // The release lies (1, 2) beyond the last motion at (130, 319), with no motion event between.
  // The drag end carries that last step, and no third drag is raised for it.
  host_.Inject(MouseButton(false, 131, 958));
  Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::MousePosition(), Vector2(131, 321));
  // An empty frame, to show that the release edge lasts for one frame only.
  Step();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));

  EXPECT_THAT(rec.Kinds(), ElementsAre("press", "drag", "drag", "drag end", "release", "click"));
  struct Want {
    Vector2 position, delta;
  };
  // One row per expected record, in the order of the kinds above. The y values are 1279 minus
  // SDL's, such as 1279 - 960 = 319, and the release and the click repeat the delta of the drag
  // end.
  const Want want[] = {{{100, 279}, {0, 0}}, {{110, 289}, {10, 10}}, {{130, 319}, {20, 30}},
                       {{131, 321}, {1, 2}}, {{131, 321}, {1, 2}},   {{131, 321}, {1, 2}}};
  for (std::size_t i = 0; i < rec.records.size(); ++i) {
    EXPECT_EQ(rec.records[i].data.position, want[i].position) << rec.records[i].kind;
    EXPECT_EQ(rec.records[i].data.delta, want[i].delta) << rec.records[i].kind;
    EXPECT_EQ(rec.records[i].data.pressPosition, Vector2(100, 279)) << rec.records[i].kind;
  }
}

TEST_F(InputTest, ATapClicksWithoutDragging) {
  PointerRecorder rec;
  host_.Inject(MouseButton(true, 10, 10));
  // A move of (2, 1) stays under the drag threshold, so the release still counts as a click and
  // neither a drag nor a drag end appears.
  host_.Inject(MouseMotion(12, 11, true));
  host_.Inject(MouseButton(false, 12, 11));
  Step();
  EXPECT_THAT(rec.Kinds(), ElementsAre("press", "release", "click"));
  // Both edges inside one frame are both seen.
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, OnlyTheFirstFingerCounts) {
  PointerRecorder rec;
  // Touch positions are fractions of the screen with y down, unlike the mouse's whole pixels.
  const auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  };
  // On the 720 x 1280 screen this is x = 0.5 * 720 = 360 and y = (1 - 0.25) * 1280 = 960, without
  // the mouse's minus 1.
  host_.Inject(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
  host_.Inject(finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f));  // a second finger: ignored
  Step();
  EXPECT_EQ(Input::TouchCount(), 1);
  EXPECT_TRUE(Input::TouchSupported());
  EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
  EXPECT_EQ(Input::GetTouch(0).phase, Engine::Touch::Phase::Began);
  EXPECT_EQ(Input::PointerPosition(), Vector2(360, 960));
  // The ignored finger moves first, so a mix-up would show in the delta. Finger 7 goes from y 960
  // to 640, which is the expected (0, -320).
  host_.Inject(finger(SDL_FINGERMOTION, 8, 0.9f, 0.9f));
  host_.Inject(finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f));
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, Engine::Touch::Phase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(0, -320));
  // Lifting the ignored finger must not end the touch. Finger 7 sent nothing in this frame, so its
  // phase falls from Moved to Stationary.
  host_.Inject(finger(SDL_FINGERUP, 8, 0.9f, 0.9f));
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, Engine::Touch::Phase::Stationary);
  // The ended touch is still listed for the frame that reads the lift, so polling code can see
  // Ended; one frame later the count is 0.
  host_.Inject(finger(SDL_FINGERUP, 7, 0.5f, 0.5f));
  Step();
  EXPECT_EQ(Input::TouchCount(), 1);  // the frame it ends
  EXPECT_EQ(Input::GetTouch(0).phase, Engine::Touch::Phase::Ended);
  Step();
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_THAT(rec.Kinds(), ElementsAre("press", "drag", "drag end", "release", "click"));
  EXPECT_EQ(rec.records[0].data.pointerId, 7);
}

TEST_F(InputTest, KeysAndTheHostsReportsReachTheRuntime) {
  std::vector<Engine::KeyCode> keys;
  // The handler holds a reference to the local keys, so it is removed before the test returns.
  Input::EventOnKeyDown().Add(this, [&keys](Engine::KeyCode k) { keys.push_back(k); });
  const auto key = [](SDL_Keycode code, int repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = code;
    e.key.repeat = static_cast<Uint8>(repeat);
    return e;
  };
  const auto window = [](SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    return e;
  };
  // All four events are queued ahead of one Step, so a single frame has to take in the key and
  // both window reports.
  host_.Inject(key(SDLK_a));
  host_.Inject(key(SDLK_a, 1));  // a repeat is no new key-down
  host_.Inject(window(SDL_WINDOWEVENT_FOCUS_LOST));
  host_.Inject(window(SDL_WINDOWEVENT_MINIMIZED));
  Step();
  // SDL's key code is cast straight to Engine::KeyCode, so the two must share their values for the
  // keys used here.
  EXPECT_TRUE(Input::GetKeyDown(static_cast<Engine::KeyCode>(SDLK_a)));
  EXPECT_FALSE(Input::GetKeyDown(Engine::KeyCode::Escape));
  EXPECT_FALSE(Engine::Application::IsFocused());
  EXPECT_TRUE(Engine::Application::IsPaused());
  EXPECT_EQ(keys.size(), 1u);

  struct Case {
    std::string name;
    SDL_Keycode code;
  };
  // The back key is down during one frame: watch it from inside the frames.
  std::vector<bool> backDown;
  // The handler adds one entry per frame, so the three Steps of a case give exactly three entries
  // to compare.
  Runtime().EventOnRender().Add(this, [&backDown] { backDown.push_back(Engine::Application::BackKeyDown()); });
  const Case backKeys[] = {{"Escape", SDLK_ESCAPE}, {"the back key", SDLK_AC_BACK}};
  for (const Case& c : backKeys) {
    backDown.clear();
    host_.Inject(key(c.code));
    Step();
    EXPECT_TRUE(Input::GetKeyDown(static_cast<Engine::KeyCode>(c.code))) << c.name;
    Step();
    Step();
    // Reported in the frame that read it, down in the next.
    EXPECT_EQ(backDown, (std::vector<bool>{false, true, false})) << c.name;
  }
  // The handler refers to the local backDown and would go on logging in the frames below.
  Runtime().EventOnRender().Remove(this);
  host_.Inject(window(SDL_WINDOWEVENT_FOCUS_GAINED));
  host_.Inject(window(SDL_WINDOWEVENT_RESTORED));
  Step();
  EXPECT_TRUE(Engine::Application::IsFocused());
  EXPECT_FALSE(Engine::Application::IsPaused());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // The quit goes in like any other event, and Running is looked at once a frame has followed it.
  host_.Inject(quit);
  Step();
  EXPECT_FALSE(host_.Running());
  Input::EventOnKeyDown().Remove(this);
}

}  // namespace
}  // namespace EngineTest
