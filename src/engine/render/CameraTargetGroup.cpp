/*
 * Members are matched by their scene object, and the framing values are computed from current
 * positions on every call, with nothing cached. Radius builds on Center and skips the same
 * members, so both describe one set.
 */
#include "engine/render/CameraTargetGroup.h"

#include <algorithm>

#include "engine/SceneObject.h"

namespace Engine {

void CameraTargetGroup::AddMember(Transform& target, float weight, float radius) {
  for (Member& m : members_) {
    if (m.target.Get() == &target.GetSceneObject()) {
      m.weight = weight;
      m.radius = radius;
      return;
    }
  }
  members_.push_back({Handle<SceneObject>(&target.GetSceneObject()), weight, radius});
}

void CameraTargetGroup::RemoveMember(const Transform& target) {
  members_.erase(std::remove_if(members_.begin(), members_.end(),
                                [&target](const Member& m) { return m.target.Get() == &target.GetSceneObject(); }),
                 members_.end());
}

Vector3 CameraTargetGroup::Center() const {
  Vector3 sum;
  float weights = 0.0f;
  for (const Member& m : members_) {
    const SceneObject* o = m.target.Get();
    // A member whose object is gone or whose weight is not positive is skipped but stays in the
    // list, so a group that is not empty can still use the fallback position.
    if (o == nullptr || m.weight <= 0.0f) continue;
    sum += o->GetTransform().Position() * m.weight;
    weights += m.weight;
  }
  // Weight 1 at x = 0 and weight 3 at x = 4 give x = 3.
  if (weights > 0.0f) return sum / weights;
  return GetTransform() != nullptr ? GetTransform()->Position() : Vector3::Zero();
}

float CameraTargetGroup::Radius() const {
  const Vector3 c = Center();
  float r = 0.0f;
  for (const Member& m : members_) {
    const SceneObject* o = m.target.Get();
    if (o == nullptr || m.weight <= 0.0f) continue;
    r = std::max(r, Vector3::Distance(o->GetTransform().Position(), c) + m.radius);
  }
  return r;
}

}  // namespace Engine
