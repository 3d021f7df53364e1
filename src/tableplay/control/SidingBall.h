#pragma once
// SidingBall: the spin-point widget. The player touches the picture of the
// cue ball where the cue should strike it; the marker follows.
//
// The widget's centre is its screen position (its world position through
// `cam` when one is set, else its own x and y: under a screen canvas the
// world position is in pixels). The pointer's offset from the centre is cut
// to sidingRange pixels and divided by maxSidingRange, which stands for spin
// point length 1; with 20 and 50 a spin point never reaches past 0.4. The
// marker stands at spin point x maxSidingRange, the marker of the enlarged
// view (zoom) at that times zoomRatio.
//
// A press sets the spin whether or not the widget is controllable (the
// enlarged view opens with it); drags set it only while controllable; the
// release raises the end event while controllable and always closes the
// enlarged view, so a press made while not controllable leaves nothing open.
//
// The refreshes and enlarged-view switches asked of it are also noted in
// `record`, for the checks of the cue state that drives them. Main thread only.

#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasGroup.h"
#include "tableplay/control/CallRecord.h"
#include "tableplay/control/ControlUnit.h"

namespace Orvane::PoolControl {

class SidingBall : public ControlUnit {
 public:
  // The enlarged view's alpha while it shows, and its fade-out time.
  static constexpr float kZoomAlpha = 0.63f;
  static constexpr float kZoomFadeSeconds = 0.35f;

  bool TakesDrag() const override { return true; }
  void OnDrag(const Engine::PointerEventData& event) override;
  void OnPointerUp(const Engine::PointerEventData& event) override;
  void OnPointerDown(const Engine::PointerEventData& event) override;

  // Moves the markers to the cue state's spin point.
  void UpdateUI() {
    record.Note("UpdateUI");
    Refresh();
  }
  // The spin point of a pointer position; raises OnSetSiding.
  void SetSiding(const Engine::PointerEventData& event);
  void SetZoomActive(bool isActive);
  // The widget's centre in screen pixels.
  Engine::Vector2 ScreenCentre() const;

  Engine::Handle<Engine::SceneObject> pointTransform;
  float sidingRange = 20.0f;
  float maxSidingRange = 50.0f;
  Engine::Handle<Engine::CanvasGroup> zoom;
  Engine::Handle<Engine::SceneObject> zoomPoint;
  float zoomRatio = 2.5f;
  Engine::Handle<Engine::Camera> cam;

  CallRecord record;

 protected:
  void OnEnable() override;

 private:
  void Refresh();
};

}  // namespace Orvane::PoolControl
