#pragma once
// PhysicsWorld: the rigid-body world of a runtime. Make one right after the
// runtime, before any body or collider is enabled, and end it before the
// runtime; while it lives it is the world that Physics, Rigidbody and
// Collider reach. A body or collider enabled with no world logs an error and
// stays out of the simulation.
//
// Each fixed step of the runtime, after the components' fixed updates, the
// world
//   1. takes in what changed since the last step: bodies and colliders that
//      came or went (an object being destroyed leaves at once), layers and
//      the collision table, kinematic and gravity switches, sizes and
//      scales, transforms moved by code or tweens;
//   2. steps the simulation once by Time::FixedDeltaTime (nothing at time
//      scale 0, when the runtime takes no fixed step);
//   3. writes the poses of the dynamic bodies back to their transforms;
//   4. delivers the contact and trigger events of the step, ordered by the
//      creation order of the colliders (never by address), to the
//      receivers (PhysicsReceiver).
// The same scene built the same way, with the same inputs, steps to the
// same states on every run of a build.

#include <memory>

#include "engine/Runtime.h"

namespace Engine {

class PhysicsWorldImpl;

class PhysicsWorld {
 public:
  explicit PhysicsWorld(Runtime& runtime);
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  ~PhysicsWorld();

  static bool HasCurrent() { return current_ != nullptr; }

 private:
  friend class Physics;
  friend class Rigidbody;
  friend class Collider;

  // The world; InvalidOperationException when there is none.
  static PhysicsWorldImpl& Current();
  static PhysicsWorldImpl* CurrentOrNull() { return current_ != nullptr ? current_->impl_.get() : nullptr; }

  static inline PhysicsWorld* current_ = nullptr;
  Runtime& runtime_;
  std::unique_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace Engine
