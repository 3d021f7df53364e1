// The virtual-camera rig with no window: which virtual camera is live,
// framing a weighted target group, and a blend that names its cameras and
// reports its completion.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/CameraBrain.h"
#include "engine/render/CameraTargetGroup.h"
#include "engine/render/VirtualCamera.h"

namespace EngineTest {
namespace {

using Engine::SceneObject;
using Engine::Vector3;
using Engine::VirtualCamera;

class CameraRigTest : public RuntimeFixture {
 protected:
  // The camera and its brain share one object, since the brain moves the camera by its transform.
  // A blend time of one second lets the tests count a blend in quarter-second frames.
  CameraRigTest() {
    SceneObject* o = SceneObject::Create("RigCamera");
    camera_ = o->AddComponent<Engine::Camera>();
    brain_ = o->AddComponent<Engine::CameraBrain>();
    brain_->SetBlendTime(1.0f);
  }
  VirtualCamera* MakeVirtual(const std::string& name, Vector3 at, int priority) {
    SceneObject* o = SceneObject::Create(name);
    o->GetTransform().SetPosition(at);
    auto* v = o->AddComponent<VirtualCamera>();
    v->SetPriority(priority);
    return v;
  }
  Engine::Camera* camera_ = nullptr;
  Engine::CameraBrain* brain_ = nullptr;
};

TEST_F(CameraRigTest, TheLiveCameraIsTheHighestPriorityShown) {
  VirtualCamera* top = MakeVirtual("TopView", {0, 43, 0}, 10);
  Frame();
  EXPECT_EQ(brain_->Live(), top);
  EXPECT_EQ(brain_->ActiveBlend(), nullptr);  // the first camera is a cut
  // The camera stands at its goal after one frame despite the blend time of one second, because
  // there was no earlier camera to blend from.
  EXPECT_EQ(camera_->GetTransform()->Position(), Vector3(0, 43, 0));
  VirtualCamera* low = MakeVirtual("Low", {1, 1, 1}, 5);
  Frame();
  EXPECT_EQ(brain_->Live(), top);
  VirtualCamera* equal = MakeVirtual("Equal", {2, 2, 2}, 10);
  Frame();
  EXPECT_EQ(brain_->Live(), equal);  // shown last among equals
  // Both cameras of priority 10 leave, one through its object and one through its component.
  // Either way must take a camera out of the choice, which leaves the one of priority 5.
  equal->GetSceneObject()->SetActive(false);
  top->SetEnabled(false);
  Frame();
  EXPECT_EQ(brain_->Live(), low);
}

TEST_F(CameraRigTest, ABlendNamesItsCamerasAndCompletes) {
  MakeVirtual("TopView", {0, 10, 0}, 10);
  Frame();
  VirtualCamera* strike = MakeVirtual("StrikeView", {0, 0, -10}, 20);
  Frame(0.25);  // the blend begins in this frame
  // Holding the shared pointer keeps the blend readable after the brain lets go of it, as the last
  // checks need.
  const std::shared_ptr<Engine::CameraBlend> blend = brain_->ActiveBlend();
  ASSERT_NE(blend, nullptr);
  EXPECT_EQ(blend->FromName(), "TopView");
  EXPECT_EQ(blend->ToName(), "StrikeView");
  EXPECT_FALSE(blend->IsComplete());
  // Halfway (eased) the camera stands halfway.
  Frames(2, 0.25);
  // The frame that starts the blend adds no time to it: two more frames of 0.25 s make half of the
  // one second. The easing leaves the midpoint at 0.5, so y is halfway from 10 to 0.
  EXPECT_NEAR(blend->Weight(), 0.5f, 1e-5f);
  EXPECT_NEAR(camera_->GetTransform()->Position().y, 5.0f, 1e-4f);
  Frame(0.25);
  EXPECT_FALSE(blend->IsComplete());
  Frame(0.25);
  EXPECT_TRUE(blend->IsComplete());
  EXPECT_EQ(brain_->ActiveBlend(), nullptr);
  EXPECT_EQ(camera_->GetTransform()->Position(), strike->GetTransform()->Position());
}

TEST_F(CameraRigTest, AVirtualCameraFramesAWeightedGroup) {
  SceneObject* a = SceneObject::Create("CueBall");
  a->GetTransform().SetPosition({0, 0, 0});
  SceneObject* b = SceneObject::Create("ObjectBall");
  b->GetTransform().SetPosition({4, 0, 0});
  auto* group = SceneObject::Create("Group")->AddComponent<Engine::CameraTargetGroup>();
  group->AddMember(a->GetTransform(), 0.5f, 0.0f);
  group->AddMember(b->GetTransform(), 0.5f, 0.0f);
  struct Case {
    std::string name;
    float weightB;
    Vector3 centre;
    float radius;
  };
  const Case cases[] = {
      {"equal weights", 0.5f, {2, 0, 0}, 2.0f},
      {"three to one", 1.5f, {3, 0, 0}, 3.0f},
      {"a zero weight leaves the member out", 0.0f, {0, 0, 0}, 0.0f},
  };
  for (const Case& c : cases) {
    // Adding a member again replaces its weight and radius and makes no second entry. For three to
    // one the centre is 4 * 1.5 / (0.5 + 1.5) = 3, and the radius is the distance to the farthest
    // member, the one at 0.
    group->AddMember(b->GetTransform(), c.weightB, 0.0f);
    EXPECT_EQ(group->Center(), c.centre) << c.name;
    EXPECT_FLOAT_EQ(group->Radius(), c.radius) << c.name;
  }
  group->AddMember(b->GetTransform(), 0.5f, 1.0f);  // radius 1 around the ball
  VirtualCamera* shot = MakeVirtual("Pocket0", {2, 10, -10}, 10);
  shot->SetLookAtGroup(group, true);
  Frame();
  const Vector3 forward = shot->GetTransform()->Forward();
  const Vector3 toCentre = (Vector3{2, 0, 0} - shot->GetTransform()->Position()).Normalized();
  EXPECT_NEAR(Vector3::Dot(forward, toCentre), 1.0f, 1e-5f);
  // The group (radius 3) fills 0.8 of the half field of view of 30 degrees.
  const float distance = Vector3::Distance(shot->GetTransform()->Position(), {2, 0, 0});
  // 3 / (0.57735 * 0.8) is about 6.5, while the camera was placed about 14.1 away, so framing must
  // move it as well as turn it.
  EXPECT_NEAR(distance, 3.0f / (std::tan(30.0f * 0.017453292f) * 0.8f), 1e-3f);
  group->RemoveMember(b->GetTransform());
  // One removal leaves a single member, although the second ball was added five times.
  EXPECT_EQ(group->Members().size(), 1u);
}

}  // namespace
}  // namespace EngineTest
