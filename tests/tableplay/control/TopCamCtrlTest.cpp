// The view drag driven by injected pointer gestures: the strike view's
// averaged steps, the top view's turn around the cue ball, the ball in hand
// picked, carried and put down, and the taps that aim.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "tableplay/control/WidgetScene.h"

namespace ControlTest {
namespace {

using Engine::Vector2;
using Engine::Vector3;
using FixedMath::Fix64Vec3;
using Orvane::PoolControl::TopCamCtrl;

class ViewDrag : public WidgetScene {
 protected:
  void SetUp() override {
    BuildControls();
    ListenToEvents();
  }
  // The table under the top camera with the view drag over it; a turn begun
  // with the given control and ball in hand. The sliders are put away: the
  // cue ball's screen position lies under them.
  void BuildTopView(bool controllable, bool freeBall) {
    BuildTable();
    MakeTopCamera();
    drag = MakeViewDrag(true);
    cue->controlUnits.emplace_back(drag);
    cue->StartControl(controllable, freeBall, false);
    topView->SetActive(false);
    Frame();
  }
  Vector2 CueBallOnScreen() const {
    const Vector3 s = ScreenOf(Vector3(ballsById[0]->Position()));
    return {std::round(s.x), std::round(s.y)};
  }

  TopCamCtrl* drag = nullptr;
};

TEST_F(ViewDrag, StrikeViewStepsOf25PixelsTurnOneDegreeEachOnceThreeAreAveraged) {
  drag = MakeViewDrag(false);
  drag->SetControllable(true);
  topView->SetActive(false);
  Frame();
  Press(100.0f, 600.0f);
  // The drag runs two frames behind the pointer and takes the mean of its
  // last three steps (each 25 x 0.04 = 1 degree; the first, at the press
  // position, is 0).
  const float expected[] = {0.0f, 0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f, 1.0f, 1.0f};
  float before = cue->AimDirectionAngle();
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE("move " + std::to_string(i + 1));
    MoveTo(100.0f + 25.0f * static_cast<float>(i + 1), 600.0f);
    EXPECT_NEAR(cue->AimDirectionAngle() - before, expected[i], 1e-4f);
    before = cue->AimDirectionAngle();
  }
  EXPECT_EQ(Count("OnRotateCue"), 6);
  EXPECT_EQ(Last("OnRotateCue")->value, cue->AimDirection());
  Release(275.0f, 600.0f);
  EXPECT_EQ(Count("OnRotateCueEnd"), 1);
  EXPECT_EQ(Last("OnRotateCueEnd")->value, cue->AimDirection());
  EXPECT_EQ(drag->Status(), TopCamCtrl::MouseStatus::released);
}

TEST_F(ViewDrag, APressOnTheCueBallCarriesItOnlyWithTheBallInHand) {
  struct Case {
    std::string name;
    bool freeBall, controllable, aimBallLine;
    float radius;  // of the circle the pointer draws around the ball; 0: a straight drag up
    bool carried;
    float turn;  // degrees, counter-clockwise negative
    int rotateEnds;
  };
  // Around the ball the pointer turns 20 degrees a frame; the drag, two frames
  // behind, turns 20 x 0.25 = 5 degrees a step, averaged over three.
  const Case cases[] = {
      {"without ball in hand a press on the cue ball turns the aim", false, true, false, 20.0f, false, -15.0f, 1},
      {"with ball in hand a press away from the ball turns the aim", true, true, false, 100.0f, false, -15.0f, 1},
      {"while the object-ball line shows the turn is a third", false, true, true, 100.0f, false, -4.95f, 1},
      {"with ball in hand a press on the cue ball carries it", true, true, false, 0.0f, true, 0.0f, 0},
      {"not controllable the ball in hand stays put", true, false, false, 0.0f, false, 0.0f, 0},
  };
  BuildTopView(true, false);
  const Fix64Vec3 home = ballsById[0]->Position();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ballsById[0]->SetPosition(home);
    cue->StartControl(c.controllable, c.freeBall, false);
    topView->SetActive(false);
    // The drawer stands still (no redraw) while the case shows or hides its
    // object-ball line, which the turn's slowdown reads.
    drawer->SetEnabled(false);
    drawer->aimline_objBall_first->GetSceneObject()->SetActive(c.aimBallLine);
    cue->SetAimDirectionAngle(40.0f);
    Frame();
    events.clear();
    const Vector2 b = CueBallOnScreen();
    std::vector<Vector2> path;
    if (c.radius > 0.0f) {
      for (int i = 0; i <= 6; ++i) {
        const float a = static_cast<float>(i) * 20.0f * 0.017453292f;
        path.push_back({std::round(b.x + c.radius * std::cos(a)), std::round(b.y + c.radius * std::sin(a))});
      }
    } else {
      path = {b, {b.x, b.y + 30.0f}, {b.x, b.y + 60.0f}, {b.x, b.y + 96.0f}, {b.x, b.y + 96.0f}, {b.x, b.y + 96.0f}};
    }
    Press(path[0].x, path[0].y);
    for (std::size_t i = 1; i < path.size(); ++i) MoveTo(path[i].x, path[i].y);
    Release(path.back().x, path.back().y);

    EXPECT_NEAR(cue->AimDirectionAngle(), 40.0f + c.turn, 0.3f);
    EXPECT_EQ(Count("OnRotateCueEnd"), c.rotateEnds);
    EXPECT_EQ(Count("OnPickCueBall"), c.carried ? 1 : 0);
    EXPECT_EQ(Count("OnPlaceCueBall"), c.carried ? 1 : 0);
    EXPECT_EQ(Count("OnMoveCueBall") > 0, c.carried);
    EXPECT_TRUE(ballsById[0]->UseFixPhys());
    const Vector3 at(ballsById[0]->Position());
    if (c.carried) {
      // 96 pixels up at 24 pixels per unit: 4 units along +z.
      EXPECT_NEAR(at.x, Vector3(home).x, 1e-3f);
      EXPECT_NEAR(at.z, Vector3(home).z + 4.0f, 1e-3f);
      EXPECT_EQ(Last("OnPlaceCueBall")->value, at);
    } else {
      EXPECT_EQ(ballsById[0]->Position(), home);
    }
  }
}

TEST_F(ViewDrag, AStepWithoutATurnAroundTheBallTurnsNothing) {
  struct Case {
    std::string name;
    std::vector<Vector2> path;  // from the cue ball's screen position
    int errors;                 // "ag: " lines
  };
  const Case cases[] = {
      // The step from the press position runs first and is no step; the one
      // after it starts at the ball's centre, which has no direction.
      {"from the ball's own centre: logged", {{0, 0}, {40, 0}, {40, 40}, {40, 40}}, 1},
      {"straight away from the ball: no turn, nothing logged", {{30, 40}, {60, 80}, {90, 120}, {120, 160}, {120, 160}}, 0},
  };
  BuildTopView(true, false);
  // The cue ball exactly under a pixel.
  const Vector3 under = topCamera->ScreenToWorldPoint({360.0f, 424.0f, 43.0f});
  ballsById[0]->SetPosition(Fix64Vec3(under.x, 0.0f, under.z));
  const Vector2 b{360.0f, 424.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> errors;
    const int listener = Engine::Log::AddListener([&errors](Engine::LogLevel level, std::string_view, std::string_view m) {
      if (level == Engine::LogLevel::Error) errors.emplace_back(m);
    });
    const float start = cue->AimDirectionAngle();
    Press(b.x + c.path[0].x, b.y + c.path[0].y);
    for (std::size_t i = 1; i < c.path.size(); ++i) MoveTo(b.x + c.path[i].x, b.y + c.path[i].y);
    Engine::Log::RemoveListener(listener);
    EXPECT_EQ(static_cast<int>(errors.size()), c.errors);
    for (const std::string& e : errors) EXPECT_EQ(e.rfind("ag: ", 0), 0u) << e;
    // (Rounding may leave a turn of a few thousandths of a degree.)
    EXPECT_NEAR(cue->AimDirectionAngle(), start, 0.02f);
    Release(b.x + c.path.back().x, b.y + c.path.back().y);
  }
}

TEST_F(ViewDrag, ATapOnABallAimsAtItWithoutAnEvent) {
  struct Case {
    std::string name;
    Vector2 tap;  // from the isolated ball's screen position
    int holdFrames;
    float moveBy;
    bool clickAim;
    bool aimsAtBall, aimsAtTap;
  };
  const Case cases[] = {
      {"a quick tap 40 pixels from a ball aims at it", {40, 0}, 1, 0.0f, false, true, false},
      {"a tap 59 pixels away still reaches it", {0, -59}, 1, 0.0f, false, true, false},
      {"a tap held past 0.3 s does nothing", {40, 0}, 24, 0.0f, false, false, false},
      {"a tap that moves 12 pixels does nothing", {40, 0}, 1, 12.0f, false, false, false},
      {"a tap on empty cloth does nothing", {-354, 216}, 1, 0.0f, false, false, false},
      {"with click aim a tap on empty cloth aims there", {-354, 216}, 1, 0.0f, true, false, true},
  };
  BuildTopView(true, false);
  const Vector3 ballAt{6.0f, 0.0f, 6.0f};
  ballsById[3]->SetPosition(Fix64Vec3(ballAt.x, ballAt.y, ballAt.z));
  const Vector2 ball{360.0f + 6.0f * 24.0f, 640.0f + 6.0f * 24.0f};
  const Vector3 cueAt(ballsById[0]->Position());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drag->enableClickAim = c.clickAim;
    cue->SetAimDirectionAngle(-90.0f);
    const Vector3 before = cue->AimDirection();
    events.clear();
    const Vector2 at{ball.x + c.tap.x, ball.y + c.tap.y};
    Press(at.x, at.y);
    if (c.moveBy > 0.0f) MoveTo(at.x + c.moveBy, at.y);
    Frames(c.holdFrames - 1);
    Release(at.x + c.moveBy, at.y);
    Vector3 expected = before;
    if (c.aimsAtBall) expected = (ballAt - cueAt).Normalized();
    if (c.aimsAtTap) {
      const Vector2 b = CueBallOnScreen();
      expected = Vector3(at.x - b.x, 0.0f, at.y - b.y).Normalized();
    }
    EXPECT_LT((cue->AimDirection() - expected).Magnitude(), 1e-4f);
    for (const RaisedEvent& e : events) {
      if (c.aimsAtTap) continue;
      if (e.name == "OnRotateCue" || e.name == "OnRotateCueEnd") {
        EXPECT_EQ(e.value, before) << e.name;
      }
    }
    if (c.aimsAtTap) {
      ASSERT_NE(Last("OnRotateCueEnd"), nullptr);
      EXPECT_EQ(events.back().name, "OnRotateCueEnd");
      EXPECT_EQ(events.back().value, cue->AimDirection());
    }
  }
}

TEST_F(ViewDrag, TheFlatCueStandsOnTheCueBallAlongTheAim) {
  BuildTopView(true, false);
  Engine::SceneObject* flatCue = Element("FlatCue", 0, 0, 20, 300, canvasObject);
  drag->topViewCue = flatCue;
  flatCue->SetActive(false);
  cue->SetAimDirectionAngle(30.0f);
  Frames(2);
  EXPECT_TRUE(flatCue->ActiveSelf());
  const Vector3 at = flatCue->GetTransform().Position();
  const Vector3 ball = ScreenOf(Vector3(ballsById[0]->Position()));
  EXPECT_NEAR(at.x, ball.x, 1e-3f);
  EXPECT_NEAR(at.y, ball.y, 1e-3f);
  EXPECT_NEAR(flatCue->GetTransform().LocalEulerAngles().z, 330.0f, 1e-3f);
}

}  // namespace
}  // namespace ControlTest
