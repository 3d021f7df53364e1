#pragma once
// Rigidbody: makes its object move under the rigid-body world's forces and
// contacts. Its shape is the union of the colliders on its object and on the
// child objects below it that carry no body of their own.
//
// While the body is in the world (its object active, the component enabled)
// the world owns the pose: after each physics step it writes the body's
// position and rotation to the transform, and before the next one it takes
// in a transform that code or a tween has changed (a teleport for a dynamic
// body, the next point of its path for a kinematic one). Out of the world
// the body keeps its settings; back in, it starts where its transform is,
// at rest.
//
// Damping follows the world's rule: each step the velocity is multiplied by
// (1 - damping) to the power of the step time, so 0 keeps it and 1 stops it.
//
// A sleeping body is left out of the step until a force, an impulse, a
// velocity change, WakeUp or a contact with a moving body wakes it; a body
// that stays slow for a while falls asleep by itself.

#include "engine/Component.h"
#include "engine/Vector3.h"

class btRigidBody;

namespace Engine {

// AddForce: Force is a continuous force, taken into the next step
// (dv = F dt / m); Impulse changes the velocity at once (dv = J / m).
enum class ForceMode { Force, Impulse };

class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float Mass() const { return mass_; }
  // A mass that is not positive and finite raises ArgumentOutOfRangeException.
  void SetMass(float mass);

  Vector3 Velocity() const;
  void SetVelocity(Vector3 velocity);
  // Radians per second about each world axis.
  Vector3 AngularVelocity() const;
  void SetAngularVelocity(Vector3 velocity);
  float Speed() const { return Velocity().Magnitude(); }

  float LinearDamping() const { return linearDamping_; }
  float AngularDamping() const { return angularDamping_; }
  // Each is clamped to 0..1.
  void SetLinearDamping(float damping);
  void SetAngularDamping(float damping);

  // A kinematic body follows its transform, pushes dynamic bodies and is not
  // pushed; made kinematic, a body stops where it is.
  bool IsKinematic() const { return kinematic_; }
  void SetKinematic(bool kinematic);
  bool UseGravity() const { return useGravity_; }
  void SetUseGravity(bool useGravity);
  // Sweeps the motion of a body with a sphere collider between steps, so
  // that a ball faster than its diameter per step does not pass through
  // thin walls.
  bool ContinuousCollision() const { return continuous_; }
  void SetContinuousCollision(bool continuous);

  // Stops the body (both velocities zero) and puts it to sleep.
  void Sleep();
  bool IsSleeping() const;
  void WakeUp();

  void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorldImpl;

  // The world rebuilds the body before the next step.
  void Rebuild();

  btRigidBody* body_ = nullptr;  // set while the body is in the world
  void* record_ = nullptr;       // the world's record while registered
  float mass_ = 1.0f;
  float linearDamping_ = 0.0f;
  float angularDamping_ = 0.05f;
  bool kinematic_ = false;
  bool useGravity_ = true;
  bool continuous_ = false;
  bool rebuild_ = false;  // the world rebuilds the body before the next step
  Vector3 velocity_;         // held while out of the world
  Vector3 angularVelocity_;  // held while out of the world
};

}  // namespace Engine
