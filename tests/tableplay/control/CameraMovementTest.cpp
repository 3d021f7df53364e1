// The table cameras: the pocket camera and the target group of the shot
// view (and what it frames without an aimed object), the strike view's
// offset turning with the aim, the top view forgetting the shot, and the
// blend notifications.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Transform.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/CameraTargetGroup.h"
#include "engine/render/VirtualCamera.h"
#include "simulator/aimlines/AimInfo.h"
#include "tableplay/control/ControlScene.h"

namespace ControlTest {
namespace {

using Engine::Vector3;
using Orvane::PoolPhysics::AimLines::AimInfo;

// Adds the cameras to the control scene. The rig camera with its brain, the virtual cameras and
// the target group sit under the camera object, while the top and strike cameras stand apart from
// it.
class TableCameras : public ControlScene {
 protected:
  // A pocket camera 3 above each pocket, in the layout's pocket order.
  struct Pocket {
    const char* name;
    Vector3 at;
  };
  // The order matters: these fill pocketVCam by index, and of two pockets equally ahead the
  // earlier entry is expected. The names become the object names that Shown returns.
  static constexpr Pocket kPockets[] = {
      {"FootRight", {9.8f, 3.0f, 18.5f}},   {"RightSide", {10.2f, 3.0f, 0.0f}}, {"HeadRight", {9.8f, 3.0f, -18.5f}},
      {"HeadLeft", {-9.8f, 3.0f, -18.5f}}, {"LeftSide", {-10.2f, 3.0f, 0.0f}}, {"FootLeft", {-9.8f, 3.0f, 18.5f}},
  };
  static constexpr Vector3 kStrikeOffset{0.0f, 5.0f, -10.0f};

  // BuildControls comes first because it sets camera. The brain and the group are placed under its
  // object but never assigned to it, so they must be in place before the closing Frame for it to
  // find them.
  void SetUp() override {
    BuildControls();
    BuildTable();
    Engine::SceneObject* root = camera->GetSceneObject();
    Engine::SceneObject* rig = Engine::SceneObject::Create("RigCamera", &root->GetTransform());
    camera->rigCamera = rig->AddComponent<Engine::Camera>();
    brain = rig->AddComponent<Engine::CameraBrain>();
    // One second is 60 frames of the fixed clock, the base for the frame counts in the blend test.
    brain->SetBlendTime(1.0f);
    camera->topViewVCam = VirtualCameraAt("TopViewVCam", {0.0f, 43.0f, 0.0f});
    camera->strikeViewVCam = VirtualCameraAt("StrikeViewVCam", kStrikeOffset);
    for (const Pocket& p : kPockets) camera->pocketVCam.emplace_back(VirtualCameraAt(p.name, p.at));
    group = Engine::SceneObject::Create("ShotTargetGroup", &root->GetTransform())->AddComponent<Engine::CameraTargetGroup>();
    camera->orthographicCamera = Engine::SceneObject::Create("TopCamera")->AddComponent<Engine::Camera>();
    camera->strikeViewCamera = Engine::SceneObject::Create("StrikeViewCamera")->AddComponent<Engine::Camera>();
    Frame();  // the rig is found on the first frame
  }
  Engine::VirtualCamera* VirtualCameraAt(const char* name, Vector3 at) {
    Engine::SceneObject* o = Engine::SceneObject::Create(name, &camera->GetSceneObject()->GetTransform());
    o->GetTransform().SetPosition(at);
    return o->AddComponent<Engine::VirtualCamera>();
  }
  // The names of the virtual cameras shown.
  std::vector<std::string> Shown() const {
    std::vector<std::string> names;
    for (const auto& v : camera->virtualCamera) {
      if (v.Get()->GetSceneObject()->ActiveSelf()) names.push_back(v.Get()->Name());
    }
    return names;
  }
  static bool Active(const Engine::Handle<Engine::Camera>& c) { return c.Get()->GetSceneObject()->ActiveSelf(); }
  // Returns -1 for an object outside the group, which cannot be mistaken for the weights 0.3 and
  // 0.7 of the shot test.
  float WeightOf(const Engine::Component* c) const {
    for (const auto& m : group->Members()) {
      if (m.target.Get() == c->GetSceneObject()) return m.weight;
    }
    return -1.0f;
  }

  Engine::CameraBrain* brain = nullptr;
  Engine::CameraTargetGroup* group = nullptr;
};

TEST_F(TableCameras, TheRigIsFoundUnderTheObject) {
  EXPECT_EQ(camera->brain.Get(), brain);
  EXPECT_EQ(camera->shotTargetGroup.Get(), group);
  EXPECT_EQ(camera->virtualCamera.size(), 8u);
  // The offset must come from where SetUp placed the strike camera, as nothing here sets it
  // directly.
  EXPECT_EQ(camera->strikeViewVCamOffset, kStrikeOffset);
}

// The aimed ball is followed when one is named and the object trace has two points or more, enough
// for a direction. Otherwise the cue ball is framed alone and the cue's aim picks the pocket.
TEST_F(TableCameras, TheShotViewFollowsTheObjectBallToThePocketAhead) {
  struct Case {
    std::string name;
    std::vector<Vector3> objectTrace;
    int aimedBall;       // -1: none named
    float aimAngle;      // the cue state's aim
    std::string pocket;  // the camera shown
    bool follows;        // the aimed ball framed with the cue ball
  };
  // In the second case the trace runs toward -x while the aim of 0 points along +z, so LeftSide
  // has to come from the trace. In the fourth the trace heads for the foot right pocket, but no
  // ball is named, so the aim of -135 degrees, toward -x and -z, picks HeadLeft.
  const Case cases[] = {
      {"toward the foot right pocket", {{0, 0, 9}, {4, 0, 12}, {9.3f, 0, 17.5f}}, 1, 0.0f, "FootRight", true},
      {"toward the left side pocket", {{0, 0, 9}, {-10, 0, 0}}, 1, 0.0f, "LeftSide", true},
      {"straight up the table the first of two equal pockets", {{0, 0, 0}, {0, 0, 5}}, 2, 0.0f, "FootRight", true},
      {"no aimed object: the cue ball alone, the pocket ahead of the aim", {{0, 0, 9}, {9.3f, 0, 17.5f}}, -1, -135.0f,
       "HeadLeft", false},
      {"an object trace of one point: the cue ball alone", {{0, 0, 9}}, 1, 135.0f, "HeadRight", false},
      {"no object trace at all: the cue ball alone", {}, 1, 90.0f, "RightSide", false},
  };
  camera->shotViewCueBallWeight = 0.3f;
  camera->shotViewPocketedBallWeight = 0.7f;
  AimInfo info;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The same info serves all the cases, so points left from the case before would lengthen this
    // trace.
    info.ClearAllTrace();
    for (const Vector3& p : c.objectTrace) info[1].Add(p);
    info.SetAimedObject(c.aimedBall >= 0 ? ballsById[static_cast<std::size_t>(c.aimedBall)] : nullptr);
    cue->SetAimDirectionAngle(c.aimAngle);
    camera->ShowShotView(&info);
    EXPECT_EQ(Shown(), std::vector<std::string>{c.pocket});
    EXPECT_TRUE(Active(camera->rigCamera));
    EXPECT_FALSE(Active(camera->orthographicCamera));
    EXPECT_EQ(WeightOf(ballsById[0]), 0.3f);
    if (c.follows) {
      const auto* aimed = ballsById[static_cast<std::size_t>(c.aimedBall)];
      EXPECT_EQ(camera->pocketedBall.Get(), aimed->GetSceneObject());
      EXPECT_EQ(WeightOf(aimed), 0.7f);
      EXPECT_EQ(group->Members().size(), 2u);
    } else {
      EXPECT_EQ(camera->pocketedBall.Get(), nullptr);
      EXPECT_EQ(group->Members().size(), 1u);
    }
    for (const auto& m : group->Members()) EXPECT_EQ(m.radius, 0.0f);
    // Empties the target group and hides the pocket camera before the next case.
    camera->ShowTopView();
  }
}

TEST_F(TableCameras, TheTopViewForgetsTheShot) {
  AimInfo info;
  info[1].Add({0, 0, 9});
  info[1].Add({9, 0, 17});
  info.SetAimedObject(ballsById[1]);
  camera->ShowShotView(&info);
  // Stops here if the shot never filled the group, since finding it empty below would then prove
  // nothing.
  ASSERT_EQ(group->Members().size(), 2u);
  camera->ShowTopView();
  EXPECT_TRUE(group->IsEmpty());
  EXPECT_EQ(camera->pocketedBall.Get(), nullptr);
  // Not even the top view's virtual camera is shown: the orthographic camera takes over from the
  // rig camera.
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(Active(camera->orthographicCamera));
  EXPECT_FALSE(Active(camera->rigCamera));
}

TEST_F(TableCameras, TheStrikeViewOffsetTurnsWithTheAim) {
  struct Case {
    std::string name;
    float aimAngle;
  };
  const Case cases[] = {{"along +z", 0.0f}, {"along +x", 90.0f}, {"back and left", -135.0f}, {"back", 180.0f}};
  const Vector3 ball(ballsById[0]->Position());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cue->SetAimDirectionAngle(c.aimAngle);
    camera->ShowStrikeView();
    const Vector3 aim = cue->AimDirection();
    // 5 above the ball and 10 behind it along the aim, looking at it.
    const Engine::Transform& t = *camera->strikeViewVCam.Get()->GetTransform();
    // At 90 degrees the aim is (1, 0, 0), so the camera belongs at the ball plus (-10, 5, 0); at 0
    // degrees the offset is kStrikeOffset itself. The tolerance absorbs float error from the
    // turning.
    EXPECT_LT((t.Position() - (ball + Vector3(0.0f, 5.0f, 0.0f) - aim * 10.0f)).Magnitude(), 1e-4f);
    EXPECT_LT((t.Forward() - (ball - t.Position()).Normalized()).Magnitude(), 1e-4f);
    EXPECT_EQ(Shown(), std::vector<std::string>{"StrikeViewVCam"});
    EXPECT_TRUE(Active(camera->strikeViewCamera));
    EXPECT_FALSE(Active(camera->orthographicCamera));
    EXPECT_FALSE(Active(camera->rigCamera));
  }
}

TEST_F(TableCameras, ACompletedBlendIsReportedOnce) {
  int toStrike = 0, toTop = 0;
  CameraMovement::OnTopViewToStrikeViewComplete().Add(this, [&toStrike] { ++toStrike; });
  CameraMovement::OnAnyViewToTopViewComplete().Add(this, [&toTop] { ++toTop; });
  // Leaves a single virtual camera active, so the brain has one view to blend to.
  auto show = [this](const Engine::Handle<Engine::VirtualCamera>& only) {
    camera->HideAllVirtualCamera();
    only.Get()->GetSceneObject()->SetActive(true);
  };
  camera->rigCamera.Get()->GetSceneObject()->SetActive(true);
  show(camera->topViewVCam);
  // 90 frames are 1.5 seconds, longer than the blend, so a count of 1 also shows that the spare
  // frames do not report it again.
  Frames(90);
  EXPECT_EQ(toTop, 1);
  show(camera->strikeViewVCam);
  Frames(30);
  EXPECT_EQ(toStrike, 0);  // half way
  EXPECT_EQ(camera->blendingFromCamName, "TopViewVCam");
  EXPECT_EQ(camera->blendingToCamName, "StrikeViewVCam");
  Frames(60);
  EXPECT_EQ(toStrike, 1);
  EXPECT_EQ(toTop, 1);
  // A blend toward a pocket cut short by the top view: the new blend is
  // the one reported.
  show(camera->pocketVCam[0]);
  // Half a second in, the pocket blend is unfinished, so just the move to the top view completes
  // and toTop goes from 1 to 2.
  Frames(30);
  show(camera->topViewVCam);
  Frames(90);
  EXPECT_EQ(toStrike, 1);
  EXPECT_EQ(toTop, 2);
  // While the rig camera is hidden nothing is watched.
  camera->rigCamera.Get()->GetSceneObject()->SetActive(false);
  show(camera->strikeViewVCam);
  // Long enough for a full blend, so the unchanged count is due to the hidden rig and not to a
  // lack of time.
  Frames(90);
  EXPECT_EQ(toStrike, 1);
  // The handlers hold references to this test's local counters, so they must be removed before it
  // returns; a later report would otherwise write to dead variables.
  CameraMovement::OnTopViewToStrikeViewComplete().Remove(this);
  CameraMovement::OnAnyViewToTopViewComplete().Remove(this);
}

}  // namespace
}  // namespace ControlTest
