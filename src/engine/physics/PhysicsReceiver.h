#pragma once
// PhysicsReceiver: what a component implements to hear about contacts and
// trigger volumes. A component derives from Component and from this
// interface; the rigid-body world calls it after each physics step (never
// inside the step) when it is active and enabled.
//
// A receiver hears the events of the colliders on its own object and, when
// that object carries a rigid body, of the body's colliders on child
// objects too. Handlers may destroy, deactivate, move or re-layer objects,
// set velocities, add forces or switch bodies to kinematic: all of it takes
// effect before the next step.

namespace Engine {

class Collider;
struct Collision;

class PhysicsReceiver {
 public:
  virtual ~PhysicsReceiver() = default;

  // A contact between a collider of this object and another has begun.
  virtual void OnCollisionEnter(const Collision& collision) {}
  // A trigger volume and a collider began to overlap; other is the collider
  // on the far side (the volume, or what entered it).
  virtual void OnTriggerEnter(Collider& other) {}
  // Every later step while they overlap, sleeping bodies included.
  virtual void OnTriggerStay(Collider& other) {}
  // They stopped overlapping, or one of them left the world (disabled,
  // deactivated or destroyed).
  virtual void OnTriggerExit(Collider& other) {}
};

}  // namespace Engine
