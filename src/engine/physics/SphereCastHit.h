#pragma once
// SphereCastHit: the nearest collider a swept sphere meets.

#include "engine/Vector3.h"

namespace Engine {

class Collider;
class Rigidbody;

struct SphereCastHit {
  Collider* collider = nullptr;
  // The collider's rigid body, null for a static collider.
  Rigidbody* rigidbody = nullptr;
  // The touching point on the collider's surface.
  Vector3 point;
  // The surface normal there, pointing back toward the cast.
  Vector3 normal;
  // How far the sphere's centre travelled before touching.
  float distance = 0.0f;
};

}  // namespace Engine
