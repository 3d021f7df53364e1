#pragma once
// CapsuleCollider: a cylinder with hemispherical ends along one of the
// object's axes (0 x, 1 y, 2 z); the height is the full length, ends
// included, and is never less than the diameter. The scale along the axis
// stretches the height, the larger of the other two the radius.

#include "engine/physics/Collider.h"

namespace Engine {

class CapsuleCollider : public Collider {
 public:
  float Radius() const { return radius_; }
  float Height() const { return height_; }
  int Direction() const { return direction_; }
  // Not positive and finite: ArgumentOutOfRangeException.
  void SetRadius(float radius);
  void SetHeight(float height);
  // Not 0, 1 or 2: ArgumentOutOfRangeException.
  void SetDirection(int axis);

 protected:
  btCollisionShape* CreateShape(Vector3 scale) const override;

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace Engine
