/*
 * Checks a capsule's dimensions and turns them into a Bullet capsule shape. A setter stores its
 * value only after the check, then calls ShapeChanged so that CreateShape is run again later.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "fixedmath/Exceptions.h"

namespace Engine {

void CapsuleCollider::SetRadius(float radius) {
  // The comparison is negated so that NaN, which compares false with everything, is refused too.
  if (!(radius > 0.0f) || !std::isfinite(radius)) throw Orvane::ArgumentOutOfRangeException("radius");
  radius_ = radius;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
  if (!(height > 0.0f) || !std::isfinite(height)) throw Orvane::ArgumentOutOfRangeException("height");
  height_ = height;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  if (axis < 0 || axis > 2) throw Orvane::ArgumentOutOfRangeException("axis");
  direction_ = axis;
  ShapeChanged();
}

btCollisionShape* CapsuleCollider::CreateShape(Vector3 scale) const {
  const float along = direction_ == 0 ? scale.x : direction_ == 1 ? scale.y : scale.z;
  const float across = direction_ == 0 ? std::max(scale.y, scale.z)
                       : direction_ == 1 ? std::max(scale.x, scale.z)
                                         : std::max(scale.x, scale.y);
  // With axis 1, radius 0.5, height 2 and scale (2, 1, 1), across is 2 and the radius 1; the
  // cylinder is max(2 - 2, 0) = 0, which leaves a sphere.
  const float radius = radius_ * across;
  // The cylinder between the two hemisphere centres.
  const float cylinder = std::max(height_ * along - 2.0f * radius, 0.0f);
  if (direction_ == 0) return new btCapsuleShapeX(radius, cylinder);
  if (direction_ == 2) return new btCapsuleShapeZ(radius, cylinder);
  return new btCapsuleShape(radius, cylinder);
}

}  // namespace Engine
