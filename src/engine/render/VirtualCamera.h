#pragma once
// VirtualCamera: a placed and aimed camera pose that a CameraBrain puts its
// real camera to. It is shown while its object is active and it is enabled;
// among the shown ones the brain follows the highest priority (the one shown
// last among equals).
//
// Aimed by its transform, or at a target group: each frame the brain asks
// it to Aim(), which then turns it toward the group's centre and, with
// framing on, moves it along that line to the distance at which the group's
// radius fills FramingFill() of the vertical field of view.

#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"

namespace Engine {

class CameraTargetGroup;

class VirtualCamera : public Component {
 public:
  int Priority() const { return priority_; }
  void SetPriority(int priority) { priority_ = priority; }
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees) { fieldOfView_ = degrees; }

  void SetLookAtGroup(CameraTargetGroup* group, bool frame);
  CameraTargetGroup* LookAtGroup() const;
  float FramingFill() const { return framingFill_; }
  void SetFramingFill(float fill) { framingFill_ = fill; }
  void Aim();

  // The shown virtual cameras, in the order they were shown.
  static const std::vector<VirtualCamera*>& Shown();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  int priority_ = 10;
  float fieldOfView_ = 60.0f;
  Handle<Component> group_;
  bool frame_ = false;
  float framingFill_ = 0.8f;
};

}  // namespace Engine
