#pragma once
// MasseCtrl: the cue-elevation widget. A drag raises or lowers the cue:
// elevation += (delta.y - delta.x) x 0.004 radians per pixel, so dragging
// up or to the left raises it, kept between minAngle and maxAngle (0 to 85
// degrees). The drag end raises the end event with the elevation as it
// stands.
//
// Its display follows the elevation (UpdateUI, run when enabled and after
// every change of the cue state's elevation): the cue picture turned by the
// elevation in degrees, the scale marker from minY at minAngle to maxY at
// maxAngle, the text of the degrees taken up to the next whole number
// followed by "度" (a raised cue never reads 0), and the spin widgets: a
// raised cue strikes the ball from above, so the flat (2D) spin widget shows
// and the 3D one hides; a level cue shows the 3D one.
//
// The refreshes asked of it are also noted in `record`, for the checks of
// the cue state that drives them. Main thread only.

#include <string>

#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/ui/Text.h"
#include "tableplay/control/CallRecord.h"
#include "tableplay/control/ControlUnit.h"
#include "tableplay/control/SidingBall.h"

namespace Orvane::PoolControl {

class MasseCtrl : public ControlUnit {
 public:
  // Radians of elevation per pixel of drag.
  static constexpr float kRadiansPerPixel = 0.004f;

  bool TakesDrag() const override { return true; }
  void OnDrag(const Engine::PointerEventData& event) override;
  void OnEndDrag(const Engine::PointerEventData& event) override;

  void UpdateUI() {
    record.Note("UpdateUI");
    Refresh();
  }
  // The text shown for an elevation in radians.
  static std::string DegreeText(float radians);

  float minAngle = 0.0f;
  // 85 degrees in radians.
  float maxAngle = 1.4835298f;
  float minY = -199.0f;
  float maxY = 190.0f;
  Engine::Handle<Engine::SceneObject> cueTrans;
  Engine::Handle<Engine::SceneObject> scaleTrans;
  Engine::Handle<Engine::Text> degreeText;
  Engine::Handle<SidingBall> sidingBall3D;
  Engine::Handle<SidingBall> sidingBall2D;

  CallRecord record;

 protected:
  void OnEnable() override { Refresh(); }

 private:
  void Refresh();
};

}  // namespace Orvane::PoolControl
