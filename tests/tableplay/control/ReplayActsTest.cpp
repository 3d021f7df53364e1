// What single replayed acts do to the cue state: the spin display's zoom,
// the glide of the aim through the setters, the cue ball's place with its
// auto-aim, and events raised with no handler set.

#include <gtest/gtest.h>

#include <cmath>

#include "poolphysics/BallState.h"
#include "tableplay/control/ActPlayer.h"
#include "tableplay/control/ControlScene.h"

namespace ControlTest {
namespace {

using Engine::Vector2;
using Engine::Vector3;
using FixedMath::Fix64Vec3;

class ReplayedActs : public ControlScene {
 protected:
  void SetUp() override {
    BuildControls();
    BuildTable();
    Frame();
  }
};

TEST_F(ReplayedActs, TheSpinActShowsTheZoomAndOnlyItsEndHidesIt) {
  facade->SetSiding({0.2f, 0.1f});
  Frames(3);
  EXPECT_EQ(spin->record.Count("SetZoomActive(true)"), 1);
  EXPECT_EQ(spin->record.Count("SetZoomActive(false)"), 0);
  Frames(30);
  EXPECT_NEAR(cue->SidingPoint().x, 0.2f, 1e-6f);
  EXPECT_EQ(spin->record.Count("SetZoomActive(false)"), 0);
  facade->SetSidingEnd({0.3f, 0.1f});
  Frames(20);
  EXPECT_NEAR(cue->SidingPoint().x, 0.3f, 1e-6f);
  EXPECT_EQ(spin->record.Count("SetZoomActive(false)"), 1);
}

TEST_F(ReplayedActs, AnAimGlideBetweenOppositeDirectionsKeepsAUnitAim) {
  cue->SetAimDirection({0, 0, 1});
  facade->RotateCue({0, 0, -1});  // through zero half way
  for (int i = 0; i < 40; ++i) {
    Frame();
    ASSERT_NEAR(cue->AimDirection().Magnitude(), 1.0f, 1e-5f) << i;
  }
  EXPECT_EQ(cue->AimDirection(), (Vector3{0, 0, -1}));
}

TEST_F(ReplayedActs, TheCueBallGlidesToItsPlaceAndComesBackToTheTable) {
  facade->PickCueBall();
  facade->MoveCueBall({3, 0, -10});
  facade->PlaceCueBall({4, 0, -11});
  Frames(3);
  EXPECT_FALSE(ballsById[0]->UseFixPhys());
  Frames(60);
  EXPECT_EQ(ballsById[0]->Position(), Fix64Vec3(4.0f, 0.0f, -11.0f));
  EXPECT_TRUE(ballsById[0]->UseFixPhys());
}

TEST_F(ReplayedActs, AReplayRaisesNoEventAndAnEventWithoutHandlersDoesNothing) {
  int raised = 0;
  auto rotate = facade->OnRotateCue();
  rotate.Add(this, [&raised](Vector3) { ++raised; });
  facade->SetOnRotateCue(rotate);
  facade->RotateCue({1, 0, 0});
  Frames(30);
  EXPECT_EQ(raised, 0);
  EXPECT_NEAR(cue->AimDirectionAngle(), 90.0f, 1e-3f);
  facade->SetOnRotateCue({});
  facade->OnRotateCue().Invoke({0, 0, 1});  // none held
  facade->OnShowTopView().Invoke();
  EXPECT_EQ(raised, 0);
}

}  // namespace
}  // namespace ControlTest
