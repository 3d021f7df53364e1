/*
 * Gives Bullet a sphere of the scaled radius and reports that same radius for sweeps, so both
 * agree under any scale.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "fixedmath/Exceptions.h"

namespace Engine {

void SphereCollider::SetRadius(float radius) {
  if (!(radius > 0.0f) || !std::isfinite(radius)) throw Orvane::ArgumentOutOfRangeException("radius");
  radius_ = radius;
  ShapeChanged();
}

// A radius of 0.5 under scale (1, 3, 2) becomes 1.5.
float SphereCollider::ScaledRadius(Vector3 scale) const { return radius_ * std::max({scale.x, scale.y, scale.z}); }

btCollisionShape* SphereCollider::CreateShape(Vector3 scale) const { return new btSphereShape(ScaledRadius(scale)); }

float SphereCollider::SweptRadius(Vector3 scale) const { return ScaledRadius(scale); }

}  // namespace Engine
