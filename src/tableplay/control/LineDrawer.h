#pragma once
// LineDrawer: draws the predicted aim line. For now a stand-in that keeps the
// redraw requests of the cue state (needDrawAimLine set to true: the drawer
// would draw on its next frame and clear the flag) and the requests to hide
// the line.

#include "engine/Component.h"
#include "tableplay/control/CallRecord.h"

namespace Orvane::PoolControl {

class LineDrawer : public Engine::Component {
 public:
  bool NeedDrawAimLine() const { return needDrawAimLine_; }
  void SetNeedDrawAimLine(bool value) {
    needDrawAimLine_ = value;
    if (value) record.Note("needDrawAimLine");
  }
  void HidePhysicsAimLine() { record.Note("HidePhysicsAimLine"); }
  // Whether the object-ball line is showing; the view drag turns slower
  // while it is.
  bool IsAimBall() const { return isAimBall_; }
  void SetIsAimBall(bool value) { isAimBall_ = value; }

  CallRecord record;

 private:
  bool needDrawAimLine_ = false;
  bool isAimBall_ = false;
};

}  // namespace Orvane::PoolControl
