// The 3D cue posed from the cue state: the power shape, the stick behind
// the ball, its elevation and the strike camera riding on it.

#include <gtest/gtest.h>

#include <string>

#include "engine/Transform.h"
#include "tableplay/control/ControlScene.h"
#include "tableplay/control/CueDisplay3D.h"

namespace ControlTest {
namespace {

using Engine::Color;
using Engine::Vector3;
using Orvane::PoolControl::CueDisplay3D;

class Cue3D : public ControlScene {
 protected:
  void SetUp() override {
    BuildControls();
    BuildTable();
    display = Engine::SceneObject::Create("Cue")->AddComponent<CueDisplay3D>();
    display->Build();
    display->ShowCue();
    cue->_cueBall = ballsById[0];
    ball = Vector3(ballsById[0]->Position());
  }
  // The stick's tip and butt in the world.
  Vector3 Tip() const { return StickPoint(0.0f); }
  Vector3 Butt() const { return StickPoint(CueDisplay3D::kStickLength); }
  Vector3 StickPoint(float along) const {
    const Engine::Transform& stick = display->cueBody.Get()->GetTransform().GetChild(0);
    return stick.TransformPoint({0.0f, 0.0f, along});
  }
  CueDisplay3D* display = nullptr;
  Vector3 ball;
};

TEST_F(Cue3D, ThePowerShapeIsRedAndLongAtFullPowerAndGreenAndFlatAtNone) {
  struct Case {
    std::string name;
    float power;
    Color color;
    float length, weight;
  };
  const Case cases[] = {
      {"full power: red, scaled 40, weight 0", 1.0f, {1, 0, 0, 1}, 40.0f, 0.0f},
      {"half power: yellow", 0.5f, {1, 1, 0, 1}, 20.0f, 50.0f},
      {"no power: green and flat", 0.0f, {0, 1, 0, 1}, 1e-3f, 100.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cue->SetAimPowerPerc(c.power);
    Frame();
    Engine::MeshRenderer* shape = display->amoeba.Get();
    EXPECT_EQ(shape->GetMaterial().color, c.color);
    EXPECT_FLOAT_EQ(shape->GetTransform()->LocalScale().z, c.length);
    EXPECT_FLOAT_EQ(shape->GetTransform()->LocalScale().x, 1.56f);
    EXPECT_FLOAT_EQ(shape->GetBlendShapeWeight(0), c.weight);
    EXPECT_EQ(shape->GetMesh()->blendShapes.size(), 1u);
  }
}

TEST_F(Cue3D, TheStickLiesBehindTheBallAlongTheAimAndDrawsBackWithPower) {
  struct Case {
    std::string name;
    float aimAngle, power;
    float tipBehind;  // distance of the tip behind the ball's centre
  };
  const Case cases[] = {
      {"aim along +z, no power: the tip half a ball behind", 0.0f, 0.0f, 0.5f},
      {"aim along +x", 90.0f, 0.0f, 0.5f},
      {"aim back and to the left, full power: 4 further back", -135.0f, 1.0f, 4.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cue->SetAimDirectionAngle(c.aimAngle);
    cue->SetAimPowerPerc(c.power);
    Frame();
    const Vector3 aim = cue->AimDirection();
    const Vector3 tip = Tip(), butt = Butt();
    EXPECT_LT((tip - (ball - aim * c.tipBehind)).Magnitude(), 0.02f);
    // The cue's 0.2 degree tilt lowers the butt by 28.5 x tan 0.2 = 0.1.
    EXPECT_LT((butt - (ball - aim * (c.tipBehind + CueDisplay3D::kStickLength))).Magnitude(), 0.15f);
  }
}

TEST_F(Cue3D, ARaisedCueLiftsItsButtAndTheStrikeCameraRisesBehindIt) {
  cue->SetAimDirectionAngle(0.0f);
  Frame();
  const Vector3 levelCamera = display->cameraBody.Get()->GetTransform().Position();
  // Level: the camera 10.27 behind the ball and 4.51 above it.
  EXPECT_LT((levelCamera - (ball + Vector3(0.0f, 4.51f, -10.27f))).Magnitude(), 1e-3f);
  EXPECT_NEAR(Butt().y, ball.y, 0.1f);

  cue->SetCueAngle(30.0f * 0.017453292f);
  Frame();
  // The butt stands 28.5 x sin 30 above the ball's centre (the tip turns
  // with it about the ball).
  EXPECT_NEAR(Butt().y - ball.y, 28.5f * 0.5f, 0.1f);
  const Vector3 raisedCamera = display->cameraBody.Get()->GetTransform().Position();
  EXPECT_GT(raisedCamera.y, levelCamera.y);
  EXPECT_LT(raisedCamera.z, ball.z);  // still behind the ball
  EXPECT_GT((raisedCamera - ball).Magnitude(), (levelCamera - ball).Magnitude());  // pulled back

  cue->SetSidingPoint({0.0f, 0.4f});
  Frame();
  EXPECT_NEAR(display->cueRoot.Get()->GetTransform().LocalRotation().EulerAngles().x,
              Engine::Quaternion::Euler(-180.2f - 0.48f, 0.0f, 0.0f).EulerAngles().x, 1e-3f);
}

TEST_F(Cue3D, HideAndShowSwitchTheCue) {
  display->HideCue();
  EXPECT_FALSE(display->cueRoot.Get()->ActiveSelf());
  display->ShowCue();
  EXPECT_TRUE(display->cueRoot.Get()->ActiveSelf());
}

}  // namespace
}  // namespace ControlTest
