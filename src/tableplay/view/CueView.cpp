/*
 * Builds the cue stick and a power wedge as children of one object, then poses the wedge whenever
 * the power changes. Build must run before a power can be seen, as it creates the renderers that
 * SetPower works on. The posing itself is static, so it can serve a wedge made elsewhere from the
 * same mesh.
 */
#include "tableplay/view/CueView.h"

#include <algorithm>

#include "engine/SceneObject.h"
#include "engine/render/MeshBuilder.h"

namespace Orvane::PoolControl {

using Engine::Vector3;

void CueView::Build() {
  Engine::SceneObject* stick = Engine::SceneObject::Create("CueBody", GetTransform());
  stick->GetTransform().SetLocalPosition({0.0f, 0.0f, -28.6f});
  stick_ = stick->AddComponent<Engine::MeshRenderer>();
  stick_->SetMesh(Engine::MeshBuilder::Cylinder(0.25f, 0.12f, 28.0f, 16));
  stick_->MutableMaterial().color = {0.85f, 0.68f, 0.42f, 1.0f};

  Engine::SceneObject* shape = Engine::SceneObject::Create("PowerShape", GetTransform());
  // Lies 0.01 above the cloth, which is 0.5 below the ball centres.
  shape->GetTransform().SetLocalPosition({0.0f, -0.49f, -0.6f});
  shape_ = shape->AddComponent<Engine::MeshRenderer>();
  shape_->SetMesh(PowerShapeMesh());
  shape_->MutableMaterial() = Engine::Material::Unlit(Engine::Color::Green());
  // Comes last because it needs shape_; it also discards a power set before Build.
  SetPower(0.0f);
}

std::shared_ptr<Engine::Mesh> CueView::PowerShapeMesh() {
  auto wedge = std::make_shared<Engine::Mesh>();
  wedge->positions = {{-0.3f, 0, 0}, {0.3f, 0, 0}, {0.1f, 0, -1}, {-0.1f, 0, -1}};
  wedge->normals.assign(4, Vector3::Up());
  wedge->indices = {0, 1, 2, 0, 2, 3};
  // The offsets cancel the far corners: (0.1, 0, -1) plus (-0.1, 0, 1) is the origin.
  wedge->blendShapes.push_back({"collapse", {{0, 0, 0}, {0, 0, 0}, {-0.1f, 0, 1}, {0.1f, 0, 1}}, {}});
  return wedge;
}

// Length 40 at full power and a floor of 1e-3 at none, so the shape's
// matrix never collapses; colour (2p, 2(1 - p), 0) clamped: green at no
// power, yellow at half, red at full.
void CueView::ShowPower(Engine::MeshRenderer& shape, float power) {
  const float p = std::clamp(power, 0.0f, 1.0f);
  // Power 0.25 gives length 10, weight 75 and colour (0.5, 1, 0).
  shape.GetTransform()->SetLocalScale({1.56f, 1.0f, std::max(p * 40.0f, 1e-3f)});
  shape.SetBlendShapeWeight(0, 100.0f - p * 100.0f);
  shape.MutableMaterial().color = {std::clamp(2.0f * p, 0.0f, 1.0f), std::clamp(2.0f * (1.0f - p), 0.0f, 1.0f), 0.0f, 1.0f};
}

void CueView::SetPower(float power) {
  power_ = std::clamp(power, 0.0f, 1.0f);
  if (shape_ != nullptr) ShowPower(*shape_, power_);
}

}  // namespace Orvane::PoolControl
