// Canvas layout (rect positions at two screen sizes, rotation and scale,
// the scale factor) and pointer routing (the pressed element keeps the
// press, clicks reach only the top element, non-interactable buttons and
// blockers).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/PointerSurface.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/UiFixture.h"

namespace EngineTest {
namespace {

using Engine::Vector2;
using Engine::Vector3;

// Checks where rects land in screen pixels and which element hears the pointer. Layout tests set a
// screen size, place rects on a canvas made for 720 by 1280, and read the corners back. Routing
// tests stack elements about the screen centre (360, 640), drive them with presses, moves,
// releases and clicks, and count or list what their handlers receive. Elements stay on the canvas
// until they are destroyed, so the routing test that loops over cases has to clear its own stack
// after each one.
class LayoutTest : public UiFixture {};

struct LayoutCase {
  const char* name;
  int screenWidth, screenHeight;
  // Position and size are in canvas units, so on the double screen the same numbers cover twice as
  // many pixels.
  Vector2 anchorMin, anchorMax, pivot, position, size;
  Vector2 bottomLeft, topRight;  // expected, in screen pixels
};

TEST_F(LayoutTest, RectsLandOnScreenPixelsAtTwoScreenSizes) {
  // With the pivot at (0, 1) the rect hangs from its top-left corner: (0, 1280) plus (10, -20)
  // puts that corner at (10, 1260), and 200 by 100 takes the rect to (210, 1160). The stretched
  // one is 720 - 40 = 680 wide and centred, so it runs from 20 to 700.
  const LayoutCase cases[] = {
      {"centred, reference screen", 720, 1280, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {310, 615}, {410, 665}},
      {"centred, double screen", 1440, 2560, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {620, 1230}, {820, 1330}},
      {"top-left corner, pivot at its corner", 720, 1280, {0, 1}, {0, 1}, {0, 1}, {10, -20}, {200, 100}, {10, 1160}, {210, 1260}},
      {"top-left corner, double screen", 1440, 2560, {0, 1}, {0, 1}, {0, 1}, {10, -20}, {200, 100}, {20, 2320}, {420, 2520}},
      {"stretched along the bottom with margins", 720, 1280, {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-40, 60}, {20, 30}, {700, 90}},
      {"stretched, double screen", 1440, 2560, {0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-40, 60}, {40, 60}, {1400, 180}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Screen::SetSize(c.screenWidth, c.screenHeight);
    Engine::SceneObject* o = Element(c.name, 0, 0, 0, 0);
    auto* rt = o->GetComponent<Engine::RectTransform>();
    rt->SetAnchors(c.anchorMin, c.anchorMax);
    rt->SetPivot(c.pivot);
    rt->SetAnchoredPosition(c.position);
    // The size is added to the span between the anchors: where they coincide it is the whole size,
    // and where they stretch, a negative value leaves margins, here 20 on each side.
    rt->SetSizeDelta(c.size);
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // Corner 0 is the bottom left and corner 2 the top right, so these two settle a rect that is
    // not turned.
    EXPECT_NEAR(corners[0].x, c.bottomLeft.x, 1e-3f);
    EXPECT_NEAR(corners[0].y, c.bottomLeft.y, 1e-3f);
    EXPECT_NEAR(corners[2].x, c.topRight.x, 1e-3f);
    EXPECT_NEAR(corners[2].y, c.topRight.y, 1e-3f);
  }
}

TEST_F(LayoutTest, ChildrenFollowTheirParentsRotationAndScale) {
  Engine::SceneObject* parent = Element("Parent", 0, 0, 200, 100);
  parent->GetTransform().SetLocalEulerAngles({0, 0, 90});
  parent->GetTransform().SetLocalScale({2, 2, 1});
  Engine::SceneObject* child = Element("Child", 50, 0, 20, 20, parent);
  Vector3 c[4];
  child->GetComponent<Engine::RectTransform>()->GetWorldCorners(c);
  // 50 right of the parent's centre, scaled by 2 and turned a quarter
  // anticlockwise: 100 above the screen centre (360, 640).
  const Vector3 centre = (c[0] + c[2]) * 0.5f;
  EXPECT_NEAR(centre.x, 360.0f, 1e-3f);
  EXPECT_NEAR(centre.y, 740.0f, 1e-3f);
  // The side of 20 doubled by the parent's scale.
  EXPECT_NEAR(Vector3::Distance(c[0], c[1]), 40.0f, 1e-3f);
  // The child reaches 20 to each side of (360, 740). A point 15 above the centre is inside, though
  // it would be outside without the scale, and one 25 to the right is outside.
  EXPECT_TRUE(child->GetComponent<Engine::RectTransform>()->ContainsWorldPoint({360, 755}));
  EXPECT_FALSE(child->GetComponent<Engine::RectTransform>()->ContainsWorldPoint({385, 740}));
}

TEST_F(LayoutTest, TheScaleFactorFollowsTheScreenAgainstThePortraitReference) {
  struct Case {
    const char* name;
    int width, height;
    // A match of 0 follows the width and 1 the height, with a blend of logarithms between them. At
    // 1440 by 1280 the ratios are 2 and 1, so 0.5 gives 2^0.5 * 1^0.5 = 1.41421356.
    float match, factor;
  } cases[] = {
      {"reference size", 720, 1280, 0.0f, 1.0f},
      {"double, matching width", 1440, 2560, 0.0f, 2.0f},
      {"wider screen, matching width", 1080, 1280, 0.0f, 1.5f},
      {"wider screen, matching height", 1080, 1280, 1.0f, 1.0f},
      {"half way between in logarithms", 1440, 1280, 0.5f, 1.41421356f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::Screen::SetSize(c.width, c.height);
    canvas_->SetMatchWidthOrHeight(c.match);
    EXPECT_NEAR(canvas_->ScaleFactor(), c.factor, 1e-5f);
  }
  // Above has to climb past Mid, which has no canvas of its own, to reach the fixture's canvas.
  EXPECT_EQ(Engine::Canvas::Above(Element("Deep", 0, 0, 1, 1, Element("Mid", 0, 0, 1, 1))->GetTransform()), canvas_);
}

// Records what the event system gives it.
class Recorder : public Engine::PointerHandler {
 public:
  // Each callback adds one word, so a test can compare the whole order of events in a single
  // check.
  void OnPointerDown(const Engine::PointerEventData&) override { events.push_back("press"); }
  void OnDrag(const Engine::PointerEventData&) override { events.push_back("drag"); }
  void OnEndDrag(const Engine::PointerEventData&) override { events.push_back("drag end"); }
  void OnPointerUp(const Engine::PointerEventData& e) override {
    events.push_back("release");
    releasedAt = e.position;
  }
  void OnPointerClick(const Engine::PointerEventData&) override { events.push_back("click"); }
  bool TakesDrag() const override { return true; }
  std::vector<std::string> events;
  Vector2 releasedAt;
};

class RoutingTest : public UiFixture {};

TEST_F(RoutingTest, DragAndReleaseGoToThePressedElementWhereverThePointerIs) {
  Engine::SceneObject* o = Element("Pad", 0, 0, 100, 100);
  o->AddComponent<Engine::Image>();
  auto* pad = o->AddComponent<Recorder>();
  Press(360, 640);
  // The pad covers x 310 to 410 and y 590 to 690, so both moves and the release are well outside
  // it.
  MoveTo(500, 900);
  MoveTo(600, 1000);
  Release(600, 1000);
  // One drag for each move, and the end of the drag before the release. No click follows, because
  // the pointer came up away from the pad.
  EXPECT_EQ(pad->events, (std::vector<std::string>{"press", "drag", "drag", "drag end", "release"}));
  EXPECT_EQ(pad->releasedAt, Vector2(600, 1000));
}

TEST_F(RoutingTest, AClickReachesOnlyTheTopElement) {
  Engine::SceneObject* below = Element("Below", 0, 0, 200, 200);
  below->AddComponent<Engine::Image>();
  auto* under = below->AddComponent<Engine::Button>();
  Engine::SceneObject* above = Element("Above", 0, 0, 100, 100);  // a later sibling: drawn over
  above->AddComponent<Engine::Image>();
  auto* over = above->AddComponent<Engine::Button>();
  int underClicks = 0, overClicks = 0;
  under->OnClick().Add(this, [&] { ++underClicks; });
  over->OnClick().Add(this, [&] { ++overClicks; });
  Click(360, 640);
  // x = 440 is beyond the upper element, which ends at 410, but within the lower one, which ends
  // at 460.
  Click(360 + 80, 640);  // only the larger one is there
  EXPECT_EQ(overClicks, 1);
  EXPECT_EQ(underClicks, 1);
  // A release away from the pressed element is no click.
  Press(360, 640);
  Release(10, 10);
  EXPECT_EQ(overClicks, 1);
}

TEST_F(RoutingTest, ANonInteractableButtonIsPassedOverAndABlockerStopsWhatLiesBeneath) {
  struct Case {
    const char* name;
    bool topInteractable;
    bool blockerBetween;
    // How many clicks each of the three buttons should hear from one click at the centre.
    int topClicks, parentClicks, beneathClicks;
  } cases[] = {
      {"interactable: the button takes it", true, false, 1, 0, 0},
      {"not interactable: its parent's handler takes it", false, false, 0, 1, 0},
      {"a blocker over both: nothing beneath hears it", true, true, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Engine::SceneObject* beneath = Element("Beneath", 0, 0, 300, 300);
    beneath->AddComponent<Engine::Image>();
    int beneathClicks = 0, parentClicks = 0, topClicks = 0;
    beneath->AddComponent<Engine::Button>()->OnClick().Add(this, [&] { ++beneathClicks; });
    Engine::SceneObject* parent = Element("Parent", 0, 0, 200, 200);
    // The parent gets a button but no image. When Top is not interactable, the click should pass
    // up to this parent and not fall through to Beneath, an earlier sibling under the same spot.
    parent->AddComponent<Engine::Button>()->OnClick().Add(this, [&] { ++parentClicks; });
    Engine::SceneObject* top = Element("Top", 0, 0, 100, 100, parent);
    top->AddComponent<Engine::Image>();
    auto* button = top->AddComponent<Engine::Button>();
    button->SetInteractable(c.topInteractable);
    button->OnClick().Add(this, [&] { ++topClicks; });
    Engine::SceneObject* blocker = nullptr;
    if (c.blockerBetween) {
      // Made last, so it lies over the others, and it covers the whole reference screen. It has a
      // PointerTarget but no handler, so it takes the click and nobody hears it.
      blocker = Element("Blocker", 0, 0, 720, 1280);
      blocker->AddComponent<Engine::PointerTarget>();
    }
    Click(360, 640);
    EXPECT_EQ(topClicks, c.topClicks);
    EXPECT_EQ(parentClicks, c.parentClicks);
    EXPECT_EQ(beneathClicks, c.beneathClicks);
    beneath->Destroy();
    parent->Destroy();
    if (blocker != nullptr) blocker->Destroy();
    // Destroyed objects go at the end of a frame, so one has to run here. Otherwise this case's
    // stack would still lie under the next click, with handlers that refer to counters out of
    // scope.
    host_->Frame();
  }
}

TEST_F(RoutingTest, AGroupThatIsNotInteractableTurnsItsButtonsOff) {
  Engine::SceneObject* panel = Element("Panel", 0, 0, 300, 300);
  auto* group = panel->AddComponent<Engine::CanvasGroup>();
  Engine::SceneObject* b = Element("Button", 0, 0, 100, 100, panel);
  b->AddComponent<Engine::Image>();
  int clicks = 0;
  b->AddComponent<Engine::Button>()->OnClick().Add(this, [&] { ++clicks; });
  // Switching the group is enough to change the button beneath it, both ways, without touching the
  // button itself. Of two clicks on the same spot, one is counted.
  group->SetInteractable(false);
  Click(360, 640);
  group->SetInteractable(true);
  Click(360, 640);
  EXPECT_EQ(clicks, 1);
}

TEST_F(RoutingTest, AFullScreenSurfaceReportsPressAndReleasePositions) {
  // Made straight under the canvas with no size or image given here, so PointerSurface itself must
  // see to it that points far from the centre, such as (100, 200), reach it.
  auto* surface = Engine::SceneObject::Create("Surface", &canvasObject_->GetTransform())->AddComponent<Engine::PointerSurface>();
  Press(100, 200);
  MoveTo(300, 500);
  Release(300, 500);
  EXPECT_EQ(surface->LastPress(), Vector2(100, 200));
  EXPECT_EQ(surface->LastRelease(), Vector2(300, 500));
}

}  // namespace
}  // namespace EngineTest
