#pragma once
// SphereCollider: a sphere about the collider's centre. Under a scale that
// differs per axis the largest axis sets the radius.

#include "engine/physics/Collider.h"

namespace Engine {

class SphereCollider : public Collider {
 public:
  float Radius() const { return radius_; }
  // A radius that is not positive and finite raises ArgumentOutOfRangeException.
  void SetRadius(float radius);

 protected:
  btCollisionShape* CreateShape(Vector3 scale) const override;
  float SweptRadius(Vector3 scale) const override;

 private:
  float ScaledRadius(Vector3 scale) const;
  float radius_ = 0.5f;
};

}  // namespace Engine
