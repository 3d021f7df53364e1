/*
 * Keeps one list of the enabled cameras and works out the pose that Aim() writes to the transform.
 * OnEnable and OnDisable keep the list's raw pointers in step with the components, and Shown()
 * exposes that same list. Aim() starts from the position the last call left, so framing moves
 * build on each other.
 */
#include "engine/render/VirtualCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/Quaternion.h"
#include "engine/Transform.h"
#include "engine/render/CameraTargetGroup.h"

namespace Engine {

namespace {
std::vector<VirtualCamera*>& List() {
  static std::vector<VirtualCamera*> list;
  return list;
}
}  // namespace

const std::vector<VirtualCamera*>& VirtualCamera::Shown() { return List(); }

void VirtualCamera::OnEnable() { List().push_back(this); }

void VirtualCamera::OnDisable() {
  auto& list = List();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void VirtualCamera::SetLookAtGroup(CameraTargetGroup* group, bool frame) {
  group_ = Handle<Component>(group);
  frame_ = frame;
}

CameraTargetGroup* VirtualCamera::LookAtGroup() const { return static_cast<CameraTargetGroup*>(group_.Get()); }

void VirtualCamera::Aim() {
  CameraTargetGroup* group = LookAtGroup();
  Transform* t = GetTransform();
  if (group == nullptr || group->IsEmpty() || t == nullptr) return;
  const Vector3 centre = group->Center();
  const Vector3 toCentre = centre - t->Position();
  const Vector3 dir = toCentre.Normalized();
  // Without a direction there is neither a rotation nor a line to move along, so the pose stays.
  if (dir == Vector3::Zero()) return;
  t->SetRotation(Quaternion::LookRotation(dir, Vector3::Up()));
  if (frame_) {
    const float half = fieldOfView_ * Quaternion::DEG_TO_RAD * 0.5f;
    // With radius 1, 60 degrees and fill 0.8 this is 1 / (0.577 * 0.8), about 2.17. The floor of
    // 0.01 keeps a zero or negative fill from dividing by zero or putting the camera behind the
    // centre.
    const float distance = group->Radius() / (std::tan(half) * std::max(framingFill_, 0.01f));
    if (distance > 0.0f) t->SetPosition(centre - dir * distance);
  }
}

}  // namespace Engine
