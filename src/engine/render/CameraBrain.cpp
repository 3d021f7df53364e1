/*
 * Each update aims the shown virtual cameras, picks the live one, then writes its pose and field
 * of view to this object. A change of live camera records the current pose as the start of a
 * blend, and later updates advance that blend. The end point is read afresh each time, so a blend
 * follows a moving target.
 */
#include "engine/render/CameraBrain.h"

#include <algorithm>

#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/VirtualCamera.h"

namespace Engine {

float CameraBlend::Weight() const {
  // Also keeps a zero duration out of the division below.
  if (duration_ <= 0.0f) return 1.0f;
  const float t = std::clamp(elapsed_ / duration_, 0.0f, 1.0f);
  // Smoothstep, flat at both ends: t = 0.25 gives about 0.16, and t = 0.5 gives 0.5.
  return t * t * (3.0f - 2.0f * t);
}

// The downcast holds because live_ is assigned only in UpdateCamera, from a VirtualCamera pointer.
VirtualCamera* CameraBrain::Live() const { return static_cast<VirtualCamera*>(live_.Get()); }

VirtualCamera* CameraBrain::PickLive() const {
  VirtualCamera* best = nullptr;
  for (VirtualCamera* v : VirtualCamera::Shown()) {
    if (best == nullptr || v->Priority() >= best->Priority()) best = v;
  }
  return best;
}

void CameraBrain::OnLateUpdate() { UpdateCamera(Time::DeltaTime()); }

void CameraBrain::UpdateCamera(float deltaTime) {
  for (VirtualCamera* v : VirtualCamera::Shown()) v->Aim();
  VirtualCamera* next = PickLive();
  VirtualCamera* current = Live();
  Transform* own = GetTransform();
  Camera* camera = GetComponent<Camera>();
  if (next != current) {
    if (current != nullptr && next != nullptr && own != nullptr && blendTime_ > 0.0f) {
      // Blend from where the camera stands now (mid-blend included).
      fromPosition_ = own->Position();
      fromRotation_ = own->Rotation();
      fromFov_ = camera != nullptr ? camera->FieldOfView() : current->FieldOfView();
      blend_ = std::make_shared<CameraBlend>(current->Name(), next->Name(), blendTime_);
    } else {
      blend_.reset();
    }
    // Stored even when null, so the next camera shown after a gap is cut to. A new blend starts
    // with elapsed time 0 and weight 0, leaving the camera in place for this update.
    live_ = Handle<Component>(next);
  } else if (blend_) {
    blend_->elapsed_ += deltaTime;
  }
  if (next == nullptr || own == nullptr) return;
  const Transform* target = next->GetTransform();
  Vector3 position = target->Position();
  Quaternion rotation = target->Rotation();
  float fov = next->FieldOfView();
  if (blend_) {
    const float w = blend_->Weight();
    position = fromPosition_ + (position - fromPosition_) * w;
    rotation = Quaternion::Slerp(fromRotation_, rotation, w);
    fov = fromFov_ + (fov - fromFov_) * w;
    // Dropped only after its weight of 1 has been applied, so the last blended pose is exactly the
    // target's.
    if (blend_->IsComplete()) blend_.reset();
  }
  own->SetPosition(position);
  own->SetRotation(rotation);
  if (camera != nullptr) camera->SetFieldOfView(fov);
}

}  // namespace Engine
