/*
 * Builds the cue, the power shape and the camera mount as child objects, then poses them from the
 * cue state in PoolActManager. Build fills the handles through which the other methods reach the
 * parts, and parts not yet built are skipped. Pose sets the display's own transform first, because
 * the parts hang under it and take their turns from its axes.
 */
#include "tableplay/control/CueDisplay3D.h"

#include <cmath>

#include "engine/Quaternion.h"
#include "engine/Transform.h"
#include "engine/render/MeshBuilder.h"
#include "poolphysics/Ball.h"
#include "tableplay/control/PoolActManager.h"
#include "tableplay/view/CueView.h"

namespace Orvane::PoolControl {
namespace {

using Engine::Vector3;

constexpr float kRadToDeg = 57.29578f;
const Vector3 kCameraBody{0.0f, 4.51f, -10.27f};

}  // namespace

void CueDisplay3D::ShowCue() {
  shown = true;
  record.Note("ShowCue");
  if (Engine::SceneObject* root = cueRoot.Get()) root->SetActive(true);
}

void CueDisplay3D::HideCue() {
  shown = false;
  record.Note("HideCue");
  if (Engine::SceneObject* root = cueRoot.Get()) root->SetActive(false);
}

void CueDisplay3D::Build() {
  Engine::Transform* self = GetTransform();
  Engine::SceneObject* root = Engine::SceneObject::Create("CueRoot", self);
  Engine::SceneObject* body = Engine::SceneObject::Create("CueBody", &root->GetTransform());
  Engine::SceneObject* stick = Engine::SceneObject::Create("Stick", &body->GetTransform());
  stick->GetTransform().SetLocalPosition({0.0f, 0.0f, kTipOffset});
  auto* stickRenderer = stick->AddComponent<Engine::MeshRenderer>();
  stickRenderer->SetMesh(Engine::MeshBuilder::Cylinder(0.12f, 0.25f, kStickLength, 16));
  stickRenderer->MutableMaterial().color = {0.85f, 0.68f, 0.42f, 1.0f};

  Engine::SceneObject* shape = Engine::SceneObject::Create("PowerShape", self);
  shape->GetTransform().SetLocalPosition({0.0f, -0.49f, -0.6f});
  auto* shapeRenderer = shape->AddComponent<Engine::MeshRenderer>();
  shapeRenderer->SetMesh(CueView::PowerShapeMesh());
  shapeRenderer->MutableMaterial() = Engine::Material::Unlit(Engine::Color::Green());
  CueView::ShowPower(*shapeRenderer, 0.0f);

  Engine::SceneObject* camRoot = Engine::SceneObject::Create("CameraRoot", self);
  Engine::SceneObject* camBody = Engine::SceneObject::Create("CameraBody", &camRoot->GetTransform());
  camBody->GetTransform().SetLocalPosition(kCameraBody);
  // Pose later only scales this position along the same line, so the rotation set once here keeps
  // facing the root.
  camBody->GetTransform().SetLocalRotation(Engine::Quaternion::LookRotation(Vector3::Zero() - kCameraBody, Vector3::Up()));

  cueRoot = root;
  cueBody = body;
  amoeba = shapeRenderer;
  cameraRoot = camRoot;
  cameraBody = camBody;
  // Applies a ShowCue or HideCue call that came before the parts existed.
  root->SetActive(shown);
}

void CueDisplay3D::Pose() {
  PoolActManager* cue = PoolActManager::Instance();
  PoolPhysics::Ball* ball = cue->CueBall();
  Engine::Transform* self = GetTransform();
  if (ball == nullptr || self == nullptr) return;
  const float d = cue->CueAngle() * kRadToDeg;
  const float p = cue->AimPowerPerc();
  const Engine::Vector2 spin = cue->SidingPoint();
  // The elevation must not be negative, since a fractional power of a negative base is NaN. At d =
  // 10, e is about 0.19 and e x 75 about 14.4.
  const float e = std::pow(d / 90.0f, 0.75f);

  const Vector3 at(ball->Position());
  self->SetPosition(at);
  // LookAt rebuilds the rotation each frame, so the tilt does not add up, and the right axis is
  // read after it to be square to the aim.
  self->LookAt(at + cue->AimDirection());
  self->Rotate(self->Right(), d, Engine::Space::World);

  if (Engine::SceneObject* camRoot = cameraRoot.Get()) {
    Engine::Transform& t = camRoot->GetTransform();
    t.SetLocalEulerAngles({0.0f, 0.0f, 0.0f});
    // Subtracting d cancels the tilt inherited from the display: at d = 10 the root turns a
    // further 4.4 degrees, 14.4 in all.
    t.Rotate(self->Right(), e * 75.0f - d, Engine::Space::World);
  }
  // z runs from -10.21 at no power to -6.21 at full; adding kTipOffset puts the tip 0.5 to 4.5
  // from the root's origin.
  if (Engine::SceneObject* body = cueBody.Get()) body->GetTransform().SetLocalPosition({0.0f, 0.0f, p * 4.0f - 10.21f});
  if (Engine::SceneObject* root = cueRoot.Get()) {
    root->GetTransform().SetLocalEulerAngles({-180.2f - spin.y * 1.2f, spin.x * 1.2f, 0.0f});
  }
  if (Engine::MeshRenderer* shape = amoeba.Get()) CueView::ShowPower(*shape, p);
  if (Engine::SceneObject* camBody = cameraBody.Get()) {
    // The distance factor is 1 at d = 0, about 1.72 at 10 and 4.75 at 90.
    camBody->GetTransform().SetLocalPosition(kCameraBody * (e * 75.0f / 20.0f + 1.0f));
  }
}

}  // namespace Orvane::PoolControl
