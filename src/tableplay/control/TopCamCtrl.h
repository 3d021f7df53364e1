#pragma once
// TopCamCtrl: the view drag of the table. In the top view a circular drag
// around the cue ball turns the aim, a tap on a ball aims at it, and with
// the ball in hand a press on the cue ball picks it up and the drag moves
// it; in the strike view (isTopView false) a sideways drag turns the aim.
//
// The pointer is read in the frame step while pressed and controllable; the
// drag runs dragFrame frames behind it (positions wait in dragPointList),
// which smooths touch input. A rotation step f (degrees) is the angle the
// pointer turned around the cue ball's screen position x rotateSpeed
// (x 0.33 while the object-ball line shows, for finer aim on a target), its
// sign following the turn, or in the strike view 0.04 degrees per pixel of
// sideways movement; the aim turns by the mean of this step and the two
// before it (lastag). A step from or to a point at the ball's own screen
// centre (within half a pixel) has no angle: it is logged ("ag: ") and
// taken as 0.
//
// A click counts when the release lies within 10 pixels of the press and
// less than 0.3 s after it: the first ball of the table simulator within
// clickBallDistance canvas units of the pointer is aimed at (no control
// event is raised for it); with no ball there and enableClickAim, the aim
// points from the cue ball to the tap.
//
// The press starts a gesture whether or not the widget is controllable, but
// it picks up the ball in hand only while controllable: the drag and the
// release that put the ball down again work only then, and a ball picked up
// without them would stay out of the table's physics.
//
// Main thread only.

#include <array>
#include <deque>

#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/Vector3.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "poolphysics/Ball.h"
#include "tableplay/control/ControlUnit.h"

namespace Orvane::PoolControl {

class TopCamCtrl : public ControlUnit {
 public:
  enum class MouseStatus { pressed = 0, released = 1 };

  // A click moves at most this many pixels and lasts less than this.
  static constexpr float kClickPixels = 10.0f;
  static constexpr float kClickSeconds = 0.3f;
  // The depth of the table's ball centres below the top camera.
  static constexpr float kTableDepth = 43.0f;
  // Degrees per pixel of a strike-view drag.
  static constexpr float kStrikeViewDegreesPerPixel = 0.04f;
  // A pointer this close to the ball's screen centre has no direction from it.
  static constexpr float kCentrePixels = 0.5f;
  // The share of a top-view step while the object-ball line shows.
  static constexpr float kAimBallSlowdown = 0.33f;

  bool TakesDrag() const override { return true; }
  void OnPointerUp(const Engine::PointerEventData& event) override;
  void OnPointerClick(const Engine::PointerEventData& event) override;
  void OnPointerDown(const Engine::PointerEventData& event) override;

  PoolPhysics::Ball* CueBall() const;
  // The allowed ball-in-hand position under screen point (x, y), at the
  // height of the ball's centre; the cue ball is put there.
  Engine::Vector3 checkBallPosition(float x, float y);
  // One drag step with the pointer at p.
  void DragStep(Engine::Vector3 p);
  MouseStatus Status() const { return mouseStatus; }
  bool IsDragBall() const { return isDragBall; }

  Engine::Vector3 lastMousePos;
  MouseStatus mouseStatus = MouseStatus::released;
  bool isDragBall = false;
  float rotateSpeed = 0.25f;
  int clickBallDistance = 60;
  Engine::Handle<Engine::Camera> topCam;
  Engine::Handle<Engine::SceneObject> topViewCue;
  int dragFrame = 2;
  bool enableClickAim = false;
  Engine::Handle<Engine::Canvas> canvas;
  bool isTopView = true;
  float pressTimeStamp = -1.0f;
  std::deque<Engine::Vector3> dragPointList;
  std::array<float, 2> lastag{0.0f, 0.0f};

 protected:
  void OnUpdate() override;

 private:
  Engine::Vector3 ScreenOf(Engine::Vector3 world) const;
  float ScaleFactor() const;
  float RotationStep(Engine::Vector3 p) const;
};

}  // namespace Orvane::PoolControl
