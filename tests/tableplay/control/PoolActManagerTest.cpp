// The cue state: aim angle and direction, one redraw per frame, refused
// aims, the ball-in-hand region of a turn, the cue ball's reset and move,
// the break's auto-aim, and the developer switches.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/BallState.h"
#include "poolphysics/HandleBallCarefully.h"
#include "tableplay/control/ControlScene.h"
#include "tableplay/control/DebugController.h"

namespace ControlTest {
namespace {

using Engine::Vector2;
using Engine::Vector3;
using FixedMath::Fix64Vec3;
using Orvane::PoolControl::DebugController;

// The tests drive the cue through its setters, acts and turn start, then check its values and the
// calls noted by the drawer and the masse and spin widgets. Three fixtures build the scene in
// layers: controls first, then the table, then the 8-ball rules. A changed value sets a dirty mark
// that the next frame turns into one redraw, so tests read a count, act, run a frame and read
// again. A switch to the top view and the return of a potted cue ball redraw without waiting for a
// frame.
class CueState : public ControlScene {
 protected:
  void SetUp() override {
    BuildControls();
    // A redraw left pending by the set-up is spent here, before a test reads its first count.
    Frame();
  }
  // The count runs from the start of the scene, so tests compare it with an earlier reading.
  int Redraws() const { return drawer->record.Count("needDrawAimLine"); }
};

// The angle is in degrees from +z toward +x, so {1, 0, 0} gives 90. Straight back must come out as
// -180, not 180. {3, 0, 3} has length 4.24 and is stored as about {0.707, 0, 0.707}, at 45
// degrees.
TEST_F(CueState, TheAimAngleFollowsTheDirection) {
  struct Case {
    const char* name;
    Vector3 direction;
    float angle;
  } cases[] = {
      {"forward", {0, 0, 1}, 0.0f},
      {"toward +x", {1, 0, 0}, 90.0f},
      {"toward -x", {-1, 0, 0}, -90.0f},
      {"straight back", {0, 0, -1}, -180.0f},
      {"half way toward +x, not yet unit", {3, 0, 3}, 45.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This direction lies at about 143 degrees, which no case expects, so a setter that ignored
    // its input would fail every case.
    cue->SetAimDirection({0.6f, 0.0f, -0.8f});  // somewhere else first
    cue->SetAimDirection(c.direction);
    EXPECT_NEAR(cue->AimDirectionAngle(), c.angle, 1e-4f);
    EXPECT_NEAR(cue->AimDirection().Magnitude(), 1.0f, 1e-6f);
  }
}

TEST_F(CueState, AnAngleIsKeptAsWrittenAndGivesItsDirection) {
  // The angle is not wrapped: 370 reads back as 370, while the direction is that of 370 - 360 = 10
  // degrees, about {0.174, 0, 0.985}.
  cue->SetAimDirectionAngle(370.0f);
  EXPECT_EQ(cue->AimDirectionAngle(), 370.0f);
  const float ten = 10.0f * 0.017453292f;
  EXPECT_NEAR(cue->AimDirection().x, std::sin(ten), 1e-5f);
  EXPECT_NEAR(cue->AimDirection().z, std::cos(ten), 1e-5f);
  EXPECT_EQ(cue->AimDirection().y, 0.0f);
}

TEST_F(CueState, SeveralChangesInAFrameCostOneRedrawAndTheCurrentValuesNone) {
  const int before = Redraws();
  cue->SetAimDirection({1, 0, 0});
  cue->SetCueAngle(0.3f);
  cue->SetSidingPoint({0.1f, -0.2f});
  cue->SetAimPowerPerc(0.4f);
  // The widgets refresh inside the setters, before any frame runs, while the drawer waits for the
  // frame. Four setter calls leave one refresh on each widget.
  EXPECT_EQ(masse->record.Count("UpdateUI"), 1);
  EXPECT_EQ(spin->record.Count("UpdateUI"), 1);
  Frame();
  EXPECT_EQ(Redraws(), before + 1);
  // A frame without a new change adds nothing, so the redraw before it must have cleared the mark.
  Frame();
  EXPECT_EQ(Redraws(), before + 1);
  // The values they hold: no dirty mark, no redraw, no widget refresh.
  cue->SetAimDirection({1, 0, 0});
  // Feeding the reported angle back must count as no change, although the aim was last set as a
  // direction.
  cue->SetAimDirectionAngle(cue->AimDirectionAngle());
  cue->SetCueAngle(0.3f);
  cue->SetSidingPoint({0.1f, -0.2f});
  cue->SetAimPowerPerc(0.4f);
  // The mark is read before the frame, because a frame would clear it and hide a wrong one.
  EXPECT_FALSE(cue->IsAimLineChange());
  Frame();
  EXPECT_EQ(Redraws(), before + 1);
  EXPECT_EQ(masse->record.Count("UpdateUI"), 1);
  EXPECT_EQ(spin->record.Count("UpdateUI"), 1);
}

// None of these inputs can be normalised to a usable aim. {1e-7, 0, 0} is not exactly zero, so a
// plain test against zero would let it through, and an infinite x divided by an infinite length
// gives NaN.
TEST_F(CueState, AnAimWithoutDirectionChangesNothing) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* name;
    Vector3 direction;
  } directions[] = {
      {"zero", {0, 0, 0}},
      {"below the normalising threshold", {1e-7f, 0, 0}},
      {"NaN", {nan, 0, 1}},
      {"infinite", {inf, 0, 0}},
  };
  // A valid aim and a frame leave the mark clear, so a mark seen below can only come from a
  // refused input.
  cue->SetAimDirection({0.6f, 0.0f, 0.8f});
  Frame();
  const Vector3 aim = cue->AimDirection();
  const float angle = cue->AimDirectionAngle();
  for (const Case& c : directions) {
    SCOPED_TRACE(c.name);
    cue->SetAimDirection(c.direction);
    EXPECT_EQ(cue->AimDirection(), aim);
    EXPECT_EQ(cue->AimDirectionAngle(), angle);
    EXPECT_FALSE(cue->IsAimLineChange());
  }
  // The sine and cosine of NaN or infinity are NaN, so the angle setter has to refuse them as the
  // direction setter does.
  for (float bad : {nan, inf, -inf}) {
    cue->SetAimDirectionAngle(bad);
    EXPECT_EQ(cue->AimDirection(), aim);
    EXPECT_EQ(cue->AimDirectionAngle(), angle);
    EXPECT_FALSE(cue->IsAimLineChange());
  }
}

TEST_F(CueState, TheDeveloperSwitchesStartWithTheirNormalValues) {
  const DebugController* debug = DebugController::Instance();
  EXPECT_TRUE(debug->IsSidingEnable());
  EXPECT_TRUE(debug->ShowStrikeAimLine());
  EXPECT_FALSE(debug->IsDebugAlwaysTopView());
  EXPECT_FALSE(debug->IsDebugDontHideAimLine());
  // Each call flips the switch, so the second undoes the first and the value ends at false.
  DebugController::Instance()->debugAlwaysTopView();
  DebugController::Instance()->debugAlwaysTopView();
  EXPECT_FALSE(debug->IsDebugAlwaysTopView());
}

TEST_F(CueState, TheStrikeViewWithoutItsAimLineSkipsTheRefresh) {
  DebugController::Instance()->SetShowStrikeAimLine(false);
  const int hides = drawer->record.Count("HidePhysicsAimLine");
  cue->SwitchControlToStrikeView(false);
  EXPECT_EQ(drawer->record.Count("HidePhysicsAimLine"), hides + 1);
  EXPECT_EQ(cue->currentCueStrikeSlider.Get(), strikeSlider);
  // Read after the switch of view, so the aim change and the frame that follow must add nothing
  // while the strike view hides its line.
  const int redraws = Redraws();
  cue->SetAimDirection({1, 0, 0});
  Frame();
  EXPECT_EQ(Redraws(), redraws);
  cue->SwitchControlToTopView(false);  // refreshes at once
  EXPECT_EQ(Redraws(), redraws + 1);
  EXPECT_EQ(cue->currentCueStrikeSlider.Get(), topSlider);
}

// The cue state on the standard table, without rules.
class CueStateOnTable : public ControlScene {
 protected:
  void SetUp() override {
    BuildControls();
    BuildTable();
    Frame();
  }
  Orvane::PoolPhysics::Ball* CueBall() const { return ballsById[0]; }
};

TEST_F(CueStateOnTable, ATurnSetsTheBallInHandRegion) {
  struct Case {
    const char* name;
    bool breakRound;
    bool alwaysTopView;
    // The far z edge of the region; the other edges are the same in all cases.
    float maxZ;
    // What IsBreakRound must say afterwards, which differs from the flag passed in for the
    // always-top-view case.
    bool breakAfter;
  } cases[] = {
      {"a break: the kitchen", true, false, -9.0f, true},
      {"another turn: the whole table", false, false, 18.0f, false},
      {"always top view: handled as a break, the region of the turn", false, true, 18.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set in every case, because the switch lives in a shared instance and would carry over from
    // the case before.
    DebugController::Instance()->SetIsDebugAlwaysTopView(c.alwaysTopView);
    cue->StartControl(true, true, c.breakRound);
    const auto* hand = CueBall()->GetComponent<Orvane::PoolPhysics::HandleBallCarefully>();
    ASSERT_NE(hand, nullptr);
    // Called without an argument, SetConstraint reads the region. The kitchen runs in z from -18
    // to -9, the whole table from -18 to 18.
    EXPECT_EQ(hand->SetConstraint().Min(), Fix64Vec3(-9.3f, 0.0f, -18.0f));
    EXPECT_EQ(hand->SetConstraint().Max(), Fix64Vec3(9.3f, 0.0f, c.maxZ));
    EXPECT_EQ(cue->IsBreakRound(), c.breakAfter);
    EXPECT_TRUE(cue->IsFreeBall());
    EXPECT_TRUE(topSlider->IsControllable());
    EXPECT_TRUE(topView->ActiveSelf());
    EXPECT_FALSE(strikeView->ActiveSelf());
    EXPECT_FALSE(noise->GetSceneObject()->ActiveSelf());
    EXPECT_TRUE(cue3D->shown);
  }
}

TEST_F(CueStateOnTable, ResetCueBallReturnsOnlyAPottedCueBall) {
  Orvane::PoolPhysics::Ball* ball = CueBall();
  const Fix64Vec3 inPlay = ball->Position();
  cue->ResetCueBall();
  EXPECT_EQ(ball->Position(), inPlay);
  table.pockets[0]->Potted(ball);
  // Without a potted ball the second reset would only repeat the in-play case, so the test stops
  // here.
  ASSERT_EQ(ball->BallState(), Orvane::PoolPhysics::BallState::Potted);
  const int redraws = drawer->record.Count("needDrawAimLine");
  cue->ResetCueBall();
  EXPECT_NE(ball->BallState(), Orvane::PoolPhysics::BallState::Potted);
  // The ball returns to the middle in x, at a z inside the kitchen.
  EXPECT_EQ(ball->Position(), Fix64Vec3(0.0f, 0.0f, -11.776f));
  EXPECT_EQ(drawer->record.Count("needDrawAimLine"), redraws + 1);  // at once
}

TEST_F(CueStateOnTable, MovingTheCueBallInHandKeepsItOnTheCloth) {
  cue->PickBallAct();
  EXPECT_FALSE(CueBall()->UseFixPhys());
  // The height of the requested point is dropped: {1, 5, 2} puts the ball at {1, 0, 2}. The fixed
  // physics stays off from the pick until the ball is placed.
  cue->MoveCueBallAct({1, 5, 2});
  EXPECT_EQ(CueBall()->Position(), Fix64Vec3(1.0f, 0.0f, 2.0f));
  cue->PlaceBallAct({-2, 3, -12});
  EXPECT_EQ(CueBall()->Position(), Fix64Vec3(-2.0f, 0.0f, -12.0f));
  EXPECT_TRUE(CueBall()->UseFixPhys());
}

// The cue state with 8-ball rules on the break.
class CueStateIn8Ball : public ControlScene {
 protected:
  void SetUp() override {
    BuildControls();
    BuildTable();
    Build8BallRules();
  }
};

TEST_F(CueStateIn8Ball, TheBreaksAutoAimTakesTheNearestBall) {
  // The capture must exist before the turn starts, since StartControl already does the auto-aim.
  EngineTest::LogCapture log;
  cue->StartControl(true, true, true);
  const auto& balls = rules->BallsInGame();
  const Fix64Vec3 cuePosition = balls[0]->Position();
  Orvane::PoolPhysics::Ball* nearest = nullptr;
  // A plain search gives the expected ball independently of the cue. It starts at 1 to skip the
  // cue ball, and of two equally near balls it keeps the first.
  for (int i = 1; i < balls.Count(); ++i) {
    if (nearest == nullptr ||
        (balls[i]->Position() - cuePosition).GetMagnitude() < (nearest->Position() - cuePosition).GetMagnitude()) {
      nearest = balls[i];
    }
  }
  ASSERT_NE(nearest, nullptr);
  EXPECT_EQ(cue->GetNearestBall(), nearest);
  const Vector3 expected = (Vector3(nearest->Position()) - Vector3(cuePosition)).Normalized();
  EXPECT_NEAR(cue->AimDirection().x, expected.x, 1e-6f);
  EXPECT_NEAR(cue->AimDirection().z, expected.z, 1e-6f);
  EXPECT_FALSE(log.Contains("Auto aim suggests"));
}

TEST_F(CueStateIn8Ball, AnAimAtASuccessfulPotTakesOnlyItsDirection) {
  cue->StartControl(true, true, true);
  // Ball 1 alone in front of a pocket, the cue ball behind it on the line.
  Orvane::PoolPhysics::Ball* target = ballsById[1];
  const Vector3 pocket(table.pockets[0]->Position());
  const Vector3 inward = (Vector3(0.0f, 0.0f, 0.0f) - pocket).Normalized();
  // The target lies 3 from the pocket and the cue ball 9, both on the line to the table's centre,
  // so they are 6 apart and the pot is straight.
  target->SetPosition(Fix64Vec3(pocket + inward * 3.0f));
  ballsById[0]->SetPosition(Fix64Vec3(pocket + inward * 9.0f));
  Fix64Vec3 suggestedAt;
  Vector3 suggested;
  Vector2 spinSuggested;
  float elevationSuggested = 0.0f;
  // The test asks for the same suggestion that the auto-aim should use, before aiming. Without one
  // there is no direction to compare with.
  ASSERT_TRUE(rules->CurrentPlayer()->TryGetTargetHit(1, suggestedAt, suggested, spinSuggested, elevationSuggested));
  const Fix64Vec3 cueBallAt = ballsById[0]->Position();
  cue->SetSidingPoint({0.0f, 0.0f});
  EngineTest::LogCapture log;
  cue->AutoAimBall(target);
  // A suggestion that would move the cue ball or use spin or elevation is
  // reported in three lines, and only its direction is taken.
  const bool more = Vector3(suggestedAt) != Vector3(cueBallAt) || spinSuggested != Vector2{0.0f, 0.0f} ||
                    elevationSuggested != 0.0f;
  int lines = 0;
  // Searching back from position 0 can match only at the start, so this counts the messages with
  // that prefix.
  for (const auto& e : log.Entries()) lines += e.message.rfind("[Pool] Auto aim suggests", 0) == 0 ? 1 : 0;
  EXPECT_EQ(lines, more ? 3 : 0);
  const Vector3 expected = suggested.Normalized();
  EXPECT_NEAR(cue->AimDirection().x, expected.x, 1e-6f);
  EXPECT_NEAR(cue->AimDirection().z, expected.z, 1e-6f);
  EXPECT_EQ(ballsById[0]->Position(), cueBallAt);
  EXPECT_EQ(cue->SidingPoint(), (Vector2{0.0f, 0.0f}));
  EXPECT_EQ(cue->CueAngle(), 0.0f);
}

}  // namespace
}  // namespace ControlTest
