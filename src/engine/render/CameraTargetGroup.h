#pragma once
// CameraTargetGroup: a set of transforms that a virtual camera frames, each
// with a weight and a radius. The centre is the weighted mean of the members'
// positions (the group's own position when no member has weight); the radius
// reaches the farthest member's sphere from that centre.

#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Transform.h"
#include "engine/Vector3.h"

namespace Engine {

class CameraTargetGroup : public Component {
 public:
  struct Member {
    Handle<SceneObject> target;
    float weight = 1.0f;
    float radius = 0.0f;
  };

  // Adds the transform, or sets its weight and radius when it is a member.
  void AddMember(Transform& target, float weight, float radius);
  void RemoveMember(const Transform& target);
  bool IsEmpty() const { return members_.empty(); }
  const std::vector<Member>& Members() const { return members_; }

  Vector3 Center() const;
  float Radius() const;

 private:
  std::vector<Member> members_;
};

}  // namespace Engine
