#pragma once
// CameraBrain: puts the camera of its object to the live virtual camera and
// blends between them.
//
// Every frame (late update) each shown virtual camera is aimed, and the live
// one is the highest priority among them (the one shown last among equals).
// When the live camera changes, the brain blends from the old one to the new
// one over BlendTime() seconds of game time, easing in and out (position
// and field of view interpolated, rotation slerped); with no previous camera
// it cuts. The blend under way is ActiveBlend(): it names the cameras it
// goes from and to and reports completion; once complete the brain holds no
// active blend, while a caller that kept the blend sees it complete.

#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Quaternion.h"
#include "engine/Vector3.h"

namespace Engine {

class VirtualCamera;

class CameraBlend {
 public:
  CameraBlend(std::string from, std::string to, float duration) : from_(std::move(from)), to_(std::move(to)), duration_(duration) {}
  const std::string& FromName() const { return from_; }
  const std::string& ToName() const { return to_; }
  float Duration() const { return duration_; }
  float Elapsed() const { return elapsed_; }
  bool IsComplete() const { return elapsed_ >= duration_; }
  // 0..1, eased in and out.
  float Weight() const;

 private:
  friend class CameraBrain;
  std::string from_, to_;
  float duration_;
  float elapsed_ = 0.0f;
};

class CameraBrain : public Component {
 public:
  float BlendTime() const { return blendTime_; }
  void SetBlendTime(float seconds) { blendTime_ = seconds; }
  // The live virtual camera (null when none is shown).
  VirtualCamera* Live() const;
  std::shared_ptr<CameraBlend> ActiveBlend() const { return blend_; }
  // Runs the brain now (the late update does it every frame).
  void UpdateCamera(float deltaTime);

 protected:
  void OnLateUpdate() override;

 private:
  VirtualCamera* PickLive() const;

  float blendTime_ = 2.0f;
  Handle<Component> live_;
  std::shared_ptr<CameraBlend> blend_;
  Vector3 fromPosition_;
  Quaternion fromRotation_;
  float fromFov_ = 60.0f;
};

}  // namespace Engine
