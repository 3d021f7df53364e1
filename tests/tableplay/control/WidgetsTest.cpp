// The spin, elevation and fine-aim widgets driven by injected pointer
// gestures: the cue state they set, the markers and texts they show and the
// control events they raise.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tableplay/control/DebugController.h"
#include "tableplay/control/WidgetScene.h"

namespace ControlTest {
namespace {

using Engine::Vector2;
using Engine::Vector3;
using Orvane::PoolControl::DebugController;
using Orvane::PoolControl::MasseCtrl;
using Orvane::PoolControl::PreciseAim;
using Orvane::PoolControl::SidingBall;

// The result is relative to the parent element, not a screen point. The element must have a
// RectTransform, as the result of Of is dereferenced unchecked.
Vector2 Anchored(Engine::SceneObject* o) { return Engine::RectTransform::Of(*o)->AnchoredPosition(); }

// Base of the widget fixtures below. Each derived SetUp calls this one first, because the widgets
// are hung on the canvas and registered with the cue that the controls bring.
class Widgets : public WidgetScene {
 protected:
  void SetUp() override {
    BuildControls();
    ListenToEvents();
  }
};

// ---- spin --------------------------------------------------------------------------

class SpinWidget : public Widgets {
 protected:
  // Screen point of the widget's centre. MakeWidget turns it into a canvas offset from the middle
  // (360, 640), while the gestures use it as it is, so both must share these constants.
  static constexpr float kX = 600.0f, kY = 300.0f;
  void SetUp() override {
    Widgets::SetUp();
    widget = MakeWidget<SidingBall>("Spin", kX, kY, 120.0f);
    // A child of the widget, so its anchored position can be compared directly with the spin point
    // times the widget's scale.
    marker = Element("Marker", 0, 0, 10, 10, widget->GetSceneObject());
    widget->pointTransform = marker;
    Engine::SceneObject* zoomObject = Element("Zoom", 0, 0, 300, 300, controlUI);
    zoom = zoomObject->AddComponent<Engine::CanvasGroup>();
    zoomPoint = Element("ZoomPoint", 0, 0, 10, 10, zoomObject);
    widget->zoom = zoom;
    widget->zoomPoint = zoomPoint;
    cue->sidingBall.emplace_back(widget);
    // Enabled again with its parts set, as a loaded scene enables it.
    widget->SetEnabled(false);
    // Must come after the zoom fields are assigned: enabling is what hides the enlarged view, and
    // the fade test starts by checking that it is hidden.
    widget->SetEnabled(true);
    Frame();
  }
  SidingBall* widget = nullptr;
  Engine::SceneObject* marker = nullptr;
  Engine::SceneObject* zoomPoint = nullptr;
  Engine::CanvasGroup* zoom = nullptr;
};

// The spin is the pointer offset / 50, shortened to a length of 0.4 (20 pixels) with its direction
// kept. For (-30, 40) the raw value is (-0.6, 0.8) with length 1, which becomes (-0.24, 0.32). The
// offset (10, -15) is about 18 pixels long and stays uncut at (0.2, -0.3).
TEST_F(SpinWidget, TheSpinPointIsThePointerOffsetCutToTheRange) {
  struct Case {
    std::string name;
    bool controllable;
    Vector2 press, drag;  // offsets from the widget's centre
    Vector2 spin;
    int ends;
  };
  const Case cases[] = {
      {"a drag 35 pixels out stops at 20 / 50", true, {0, 0}, {35, 0}, {0.4f, 0.0f}, 1},
      {"a slanted drag is cut along its direction", true, {0, 0}, {-30, 40}, {-0.24f, 0.32f}, 1},
      {"inside the range the offset / 50", true, {0, 0}, {10, -15}, {0.2f, -0.3f}, 1},
      {"not controllable: the press sets it, the drag does not", false, {10, 0}, {35, 0}, {0.2f, 0.0f}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    widget->SetControllable(c.controllable);
    // Reset before the list is cleared, so that an event raised by the reset cannot be counted as
    // part of the gesture.
    cue->SetSidingPoint({0.0f, 0.0f});
    events.clear();
    Press(kX + c.press.x, kY + c.press.y);
    MoveTo(kX + c.drag.x, kY + c.drag.y);
    Release(kX + c.drag.x, kY + c.drag.y);
    const Vector2 point = cue->SidingPoint();
    EXPECT_NEAR(point.x, c.spin.x, 1e-6f);
    EXPECT_NEAR(point.y, c.spin.y, 1e-6f);
    EXPECT_LE(std::hypot(point.x, point.y), 0.4f + 1e-6f);
    // The same spin point is drawn at two scales: at the limit of 0.4 the small marker stands 20
    // units out and the enlarged one 50.
    const Vector2 at = Anchored(marker), zoomed = Anchored(zoomPoint);
    EXPECT_NEAR(at.x, point.x * 50.0f, 1e-4f);
    EXPECT_NEAR(at.y, point.y * 50.0f, 1e-4f);
    EXPECT_NEAR(zoomed.x, point.x * 125.0f, 1e-4f);
    EXPECT_NEAR(zoomed.y, point.y * 125.0f, 1e-4f);
    // A spin event is due even when not controllable, since the press alone sets the point. The
    // assertion also keeps the lines below from dereferencing null.
    ASSERT_NE(Last("OnSetSiding"), nullptr);
    EXPECT_NEAR(Last("OnSetSiding")->value.x, point.x, 1e-6f);
    EXPECT_NEAR(Last("OnSetSiding")->value.y, point.y, 1e-6f);
    EXPECT_EQ(Count("OnSetSidingEnd"), c.ends);
    if (c.ends > 0) {
      // Compared exactly: the end event must repeat the last reported point, not a newly computed
      // one.
      EXPECT_EQ(Last("OnSetSidingEnd")->value, Last("OnSetSiding")->value);
    }
  }
}

TEST_F(SpinWidget, WithSpinSwitchedOffNothingChanges) {
  DebugController::Instance()->SetIsSidingEnable(false);
  // Controllable on purpose, so that the switch alone can be what stops the gesture.
  widget->SetControllable(true);
  Press(kX, kY);
  MoveTo(kX + 15.0f, kY);
  Release(kX + 15.0f, kY);
  EXPECT_EQ(cue->SidingPoint(), (Vector2{0.0f, 0.0f}));
  EXPECT_EQ(Count("OnSetSiding"), 0);
}

TEST_F(SpinWidget, TheEnlargedViewShowsWhilePressedAndFadesAfterTheRelease) {
  struct Case {
    std::string name;
    bool controllable;
  };
  // A press made while not controllable opens the enlarged view too; its
  // release closes it again.
  const Case cases[] = {{"controllable", true}, {"not controllable", false}};
  EXPECT_FALSE(zoom->GetSceneObject()->ActiveSelf());  // hidden when enabled
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    widget->SetControllable(c.controllable);
    Press(kX, kY);
    EXPECT_TRUE(zoom->GetSceneObject()->ActiveSelf());
    // In the second case the alpha has already faded to 0, so this also checks that a press
    // restores it.
    EXPECT_FLOAT_EQ(zoom->Alpha(), 0.63f);
    Release(kX, kY);
    // Few enough frames to catch the fade midway: still active, with the alpha strictly between 0
    // and its pressed value.
    Frames(5);
    EXPECT_TRUE(zoom->GetSceneObject()->ActiveSelf());
    EXPECT_GT(zoom->Alpha(), 0.0f);
    EXPECT_LT(zoom->Alpha(), 0.63f);
    Frames(20);  // past 0.35 s
    EXPECT_FALSE(zoom->GetSceneObject()->ActiveSelf());
    EXPECT_EQ(zoom->Alpha(), 0.0f);
  }
}

// ---- elevation ---------------------------------------------------------------------

class ElevationWidget : public Widgets {
 protected:
  static constexpr float kX = 600.0f, kY = 900.0f;
  void SetUp() override {
    Widgets::SetUp();
    widget = MakeWidget<MasseCtrl>("Masse", kX, kY, 200.0f);
    cueImage = Element("CuePicture", 0, 0, 10, 100, widget->GetSceneObject());
    // Placed off centre at x = 30, so that the display test can see that moving the marker
    // vertically leaves its x alone.
    scale = Element("ScaleMarker", 30, 0, 10, 10, widget->GetSceneObject());
    text = Element("Degrees", 0, -120, 100, 40, widget->GetSceneObject())->AddComponent<Engine::Text>();
    // Both spin widgets take the same place, as the elevation decides which one shows: this one
    // when level, the flat one when raised.
    spin3D = MakeWidget<SidingBall>("Spin3D", 100.0f, 300.0f, 120.0f);
    spin2D = MakeWidget<SidingBall>("Spin2D", 100.0f, 300.0f, 120.0f);
    spin2D->GetSceneObject()->AddComponent<Engine::CanvasGroup>();
    widget->cueTrans = cueImage;
    widget->scaleTrans = scale;
    widget->degreeText = text;
    widget->sidingBall3D = spin3D;
    widget->sidingBall2D = spin2D;
    cue->masseCtrl.emplace_back(widget);
    widget->SetControllable(true);
    Frame();
  }
  MasseCtrl* widget = nullptr;
  Engine::SceneObject* cueImage = nullptr;
  Engine::SceneObject* scale = nullptr;
  Engine::Text* text = nullptr;
  SidingBall* spin3D = nullptr;
  SidingBall* spin2D = nullptr;
};

// The marker runs linearly from -199 at level to 190 at 1.4835298 radians (85 degrees). Half a
// radian gives -199 + 0.337 x 389, about -67.9. The smallest elevation in the table already swaps
// in the flat spin widget, and the level case comes last so that the swap back is covered too.
TEST_F(ElevationWidget, TheDisplayFollowsTheElevation) {
  struct Case {
    std::string name;
    float elevation;
    std::string text;
    float scaleY;
    bool flatSpin;
  };
  const Case cases[] = {
      {"85 degrees, the highest", 1.4835298f, "85度", 190.0f, true},
      {"a hundredth of a radian reads 1 degree", 0.01f, "1度", -199.0f + 0.01f / 1.4835298f * 389.0f, true},
      {"half a radian is 28.6 degrees, read 29", 0.5f, "29度", -199.0f + 0.5f / 1.4835298f * 389.0f, true},
      {"level", 0.0f, "0度", -199.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No frame runs before the checks, so the display has to be updated within this call.
    cue->SetCueAngle(c.elevation);
    EXPECT_EQ(text->GetText(), c.text);
    EXPECT_NEAR(Anchored(scale).y, c.scaleY, 1e-3f);
    EXPECT_EQ(Anchored(scale).x, 30.0f);
    EXPECT_NEAR(cueImage->GetTransform().LocalEulerAngles().z, c.elevation * 57.29578f, 1e-3f);
    EXPECT_EQ(spin2D->GetSceneObject()->ActiveSelf(), c.flatSpin);
    EXPECT_EQ(spin2D->GetComponent<Engine::CanvasGroup>()->Alpha(), c.flatSpin ? 1.0f : 0.0f);
    EXPECT_EQ(spin3D->GetSceneObject()->ActiveSelf(), !c.flatSpin);
  }
}

// Each pixel up or left is worth 0.004 radians, and the result is held between 0 and 1.4835298.
// From 1.2, 100 pixels up would reach 1.6 and are cut to the top. In the last case 60 pixels one
// way are worth 0.24, already more than the 0.2 it starts from.
TEST_F(ElevationWidget, ADragRaisesTheCueUpAndLeftWithinItsRange) {
  struct Case {
    std::string name;
    float start;
    Vector2 drag;
    float elevation;
  };
  const Case cases[] = {
      {"100 pixels up add 0.4 radians", 0.0f, {0, 100}, 0.4f},
      {"near the top it stops at 85 degrees", 1.2f, {0, 100}, 1.4835298f},
      {"50 pixels left add 0.2 radians", 0.3f, {-50, 0}, 0.5f},
      {"a drag right and down lowers it, not below level", 0.2f, {60, -60}, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cue->SetCueAngle(c.start);
    events.clear();
    Press(kX, kY);
    MoveTo(kX + c.drag.x, kY + c.drag.y);
    Release(kX + c.drag.x, kY + c.drag.y);
    EXPECT_NEAR(cue->CueAngle(), c.elevation, 1e-6f);
    // One move gives one event; the release at the same point must not add a second.
    ASSERT_EQ(Count("OnSetCueAngle"), 1);
    EXPECT_EQ(Last("OnSetCueAngle")->value.x, cue->CueAngle());
    ASSERT_EQ(Count("OnSetCueAngleEnd"), 1);
    EXPECT_EQ(Last("OnSetCueAngleEnd")->value.x, cue->CueAngle());
  }
}

TEST_F(ElevationWidget, NotControllableADragChangesNothing) {
  widget->SetControllable(false);
  Press(kX, kY);
  // The same drag adds 0.4 radians when the widget is controllable.
  MoveTo(kX, kY + 100.0f);
  Release(kX, kY + 100.0f);
  EXPECT_EQ(cue->CueAngle(), 0.0f);
  EXPECT_EQ(Count("OnSetCueAngle"), 0);
  EXPECT_EQ(Count("OnSetCueAngleEnd"), 1);  // the drag end reports the elevation as it stands
}

// ---- fine aim ----------------------------------------------------------------------

TEST_F(Widgets, TheFineAimWheelTurnsTheAimByAHundredthOfADegreePerTwoPixels) {
  PreciseAim* wheel = MakeWidget<PreciseAim>("Wheel", 600.0f, 600.0f, 200.0f);
  // A child of the wheel that slides with the drag by half the pointer's distance.
  Engine::SceneObject* body = Element("WheelBody", 0, 0, 400, 60, wheel->GetSceneObject());
  wheel->preciseBody = body;
  struct Case {
    std::string name;
    bool controllable;
    float dragX;
    float turn;  // degrees
  };
  const Case cases[] = {
      {"200 pixels right turn -1 degree", true, 200.0f, -1.0f},
      {"100 pixels left turn +0.5 degree", true, -100.0f, 0.5f},
      {"not controllable: nothing", false, 200.0f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    wheel->SetControllable(c.controllable);
    cue->SetAimDirectionAngle(30.0f);
    // Put back for each case, because the check below expects the offset of a single drag, not a
    // running sum.
    Engine::RectTransform::Of(*body)->SetAnchoredPosition({0.0f, 0.0f});
    events.clear();
    // The wheel covers x from 500 to 700 and the press must land on it. The 200 pixel drag then
    // ends at 720, past its edge, and still has to count in full.
    const float startX = c.dragX > 0 ? 520.0f : 690.0f;
    Press(startX, 600.0f);
    MoveTo(startX + c.dragX, 600.0f);
    Release(startX + c.dragX, 600.0f);
    EXPECT_NEAR(cue->AimDirectionAngle(), 30.0f + c.turn, 1e-5f);
    EXPECT_NEAR(Anchored(body).x, c.controllable ? c.dragX * 0.5f : 0.0f, 1e-4f);
    // Unlike the elevation widget, a wheel that is not controllable raises no end event either.
    EXPECT_EQ(Count("OnRotateCue"), c.controllable ? 1 : 0);
    EXPECT_EQ(Count("OnRotateCueEnd"), c.controllable ? 1 : 0);
    // Without control no event was recorded, so Last would return null here.
    if (c.controllable) {
      EXPECT_EQ(Last("OnRotateCue")->value, cue->AimDirection());
      EXPECT_EQ(Last("OnRotateCueEnd")->value, cue->AimDirection());
    }
  }
}

}  // namespace
}  // namespace ControlTest
