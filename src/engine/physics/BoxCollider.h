#pragma once
// BoxCollider: a box of the given size (full edge lengths) about the
// collider's centre, along the object's axes.

#include "engine/physics/Collider.h"

namespace Engine {

class BoxCollider : public Collider {
 public:
  Vector3 Size() const { return size_; }
  // A size with a component that is not positive and finite raises
  // ArgumentOutOfRangeException.
  void SetSize(Vector3 size);

 protected:
  btCollisionShape* CreateShape(Vector3 scale) const override;

 private:
  Vector3 size_ = Vector3::One();
};

}  // namespace Engine
