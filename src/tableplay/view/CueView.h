#pragma once
// CueView: the cue stick behind the cue ball and the power shape on the
// cloth behind it. The object stands at the cue ball, its +z along the aim;
// the stick lies along -z, its tip just behind the ball. The power shape is
// a flat wedge whose blend shape 0 collapses it: SetPower(p) (0..1) sets the
// shape's weight to 100 - 100p, its length scale to 40p and its colour from
// green at no power through yellow to red at full power.

#include <memory>

#include "engine/Component.h"
#include "engine/render/MeshRenderer.h"

namespace Orvane::PoolControl {

class CueView : public Engine::Component {
 public:
  // Makes the stick and the power shape under this object.
  void Build();
  void SetPower(float power);
  float Power() const { return power_; }
  // The power shape's mesh: a flat wedge of length 1 behind the ball, wide
  // at the ball, whose one blend shape pulls its far end back to the ball.
  static std::shared_ptr<Engine::Mesh> PowerShapeMesh();
  // Poses a power shape for a power (clamped to 0..1).
  static void ShowPower(Engine::MeshRenderer& shape, float power);
  Engine::MeshRenderer* Stick() const { return stick_; }
  Engine::MeshRenderer* PowerShape() const { return shape_; }

 private:
  Engine::MeshRenderer* stick_ = nullptr;
  Engine::MeshRenderer* shape_ = nullptr;
  float power_ = 0.0f;
};

}  // namespace Orvane::PoolControl
