#pragma once
// Collision: what a receiver learns when a contact begins.

#include <cstddef>
#include <span>

#include "engine/Vector3.h"

namespace Engine {

class Collider;
class Rigidbody;
class SceneObject;

struct ContactPoint {
  // The middle of the two surface points of the contact.
  Vector3 point;
  // Unit normal pointing from the other collider toward the receiver's.
  Vector3 normal;
  // Distance between the surfaces (negative when they interpenetrate).
  float separation = 0.0f;
};

struct Collision {
  // The receiver's collider (a child's for a receiver on the body's object).
  Collider* thisCollider = nullptr;
  // The other collider, its rigid body (null for a static collider) and its object.
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  SceneObject* gameObject = nullptr;
  // The other's linear velocity minus the receiver's, both as they were
  // before the step in which the contact began.
  Vector3 relativeVelocity;
  // The contact points, valid during the call.
  std::span<const ContactPoint> contacts;
};

}  // namespace Engine
