#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

#include <cmath>

#include "fixedmath/Exceptions.h"

namespace Engine {

void BoxCollider::SetSize(Vector3 size) {
  for (const float s : {size.x, size.y, size.z}) {
    if (!(s > 0.0f) || !std::isfinite(s)) throw Orvane::ArgumentOutOfRangeException("size");
  }
  size_ = size;
  ShapeChanged();
}

btCollisionShape* BoxCollider::CreateShape(Vector3 scale) const {
  // The box's margin lies inside its half extents, so its faces stand
  // where the size puts them.
  return new btBoxShape(btVector3(size_.x * scale.x * 0.5f, size_.y * scale.y * 0.5f, size_.z * scale.z * 0.5f));
}

}  // namespace Engine
