#pragma once
// PreciseAim: the fine-aim wheel. A sideways drag turns the aim by
// -0.005 degrees per pixel (200 pixels to the right turn it by -1 degree)
// and rolls the wheel's picture (preciseBody) along its local x by half the
// pointer's movement; the drag end raises the end event. Both only while
// controllable. Main thread only.

#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "tableplay/control/ControlUnit.h"

namespace Orvane::PoolControl {

class PreciseAim : public ControlUnit {
 public:
  static constexpr float kDegreesPerPixel = -0.005f;
  static constexpr float kBodyPixelsPerPixel = 0.5f;

  bool TakesDrag() const override { return true; }
  void OnDrag(const Engine::PointerEventData& event) override;
  void OnEndDrag(const Engine::PointerEventData& event) override;

  Engine::Handle<Engine::SceneObject> preciseBody;
};

}  // namespace Orvane::PoolControl
