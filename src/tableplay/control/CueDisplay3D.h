#pragma once
// CueDisplay3D: the cue drawn at the cue ball from the cue state, with the
// strike camera riding on it. Every frame, while there is a cue ball, the
// display stands at the ball looking along the aim, tipped up about its own
// right axis by the elevation d (degrees); then, with e = (d / 90)^0.75:
//   cameraRoot  turned about the display's right axis by e x 75 - d, so the
//               strike camera rises faster than the cue at first;
//   cameraBody  at (0, 4.51, -10.27) x (e x 75 / 20 + 1): it pulls back as
//               the cue rises;
//   cueBody     at local z = power x 4 - 10.21 in cueRoot, whose half turn
//               about x puts it ahead of the ball: the stick, which starts
//               kTipOffset along cueBody's +z, thus has its tip just behind
//               the ball at no power and draws back as the power rises;
//   cueRoot     at (-180.2 - sy x 1.2, sx x 1.2, 0) degrees: the cue tilts
//               toward the spin point (sx, sy);
//   amoeba      the power shape (see CueView::ShowPower): red, 40 long and
//               with blend weight 0 at full power, green and flat at none.
// ShowCue and HideCue show and hide cueRoot's object; they are also noted
// in `record`. Main thread only.

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "tableplay/control/CallRecord.h"

namespace Orvane::PoolControl {

class CueDisplay3D : public Engine::Component {
 public:
  // Where the stick's tip lies along cueBody's +z.
  static constexpr float kTipOffset = 10.71f;
  static constexpr float kStickLength = 28.0f;

  void ShowCue();
  void HideCue();
  // Makes the parts under this object: cueRoot with the stick on cueBody,
  // the power shape, and cameraRoot with cameraBody (looking at the ball;
  // the scene puts the strike camera on it).
  void Build();
  // Poses the parts from the cue state now (the frame step does it).
  void Pose();

  Engine::Handle<Engine::SceneObject> cueRoot;
  Engine::Handle<Engine::SceneObject> cueBody;
  Engine::Handle<Engine::SceneObject> cameraBody;
  Engine::Handle<Engine::SceneObject> cameraRoot;
  Engine::Handle<Engine::MeshRenderer> amoeba;

  bool shown = false;
  CallRecord record;

 protected:
  void OnLateUpdate() override { Pose(); }
};

}  // namespace Orvane::PoolControl
