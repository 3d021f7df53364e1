#pragma once
// FixRigidbody: the beginning of a general fixed-point rigid-body layer
// beside the pool engine: a body that carries colliders. The table bodies of
// the game do not use it.

#include <span>
#include <vector>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Quat.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/AxisFreeze.h"

namespace FixedPhysics {

class FixCollider;

class FixRigidbody {
 public:
  FixRigidbody(const FixRigidbody&) = delete;
  FixRigidbody& operator=(const FixRigidbody&) = delete;
  // Detaches every collider still attached.
  virtual ~FixRigidbody();

  std::span<FixCollider* const> Colliders() const { return colliders; }
  // Nothing for null or for a collider already attached; else appends it
  // and makes this body its body.
  void AddCollider(FixCollider* collider);
  // When the collider is attached here, removes it and leaves it on no body.
  void RemoveCollider(FixCollider* collider);

  FixedMath::Fix64 Mass() const { return mass; }
  FixedMath::Fix64Vec3 InertiaTensor() const { return inertiaTensor; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  AxisFreeze Constraint() const { return constraint_; }
  void SetConstraint(AxisFreeze value) { constraint_ = value; }
  FixedMath::Fix64Vec3 Position() const { return position_; }
  void SetPosition(const FixedMath::Fix64Vec3& value) { position_ = value; }
  FixedMath::Fix64Quat Rotations() const { return rotations_; }
  void SetRotations(const FixedMath::Fix64Quat& value) { rotations_ = value; }
  FixedMath::Fix64Vec3 LinearVelocity() const { return linearVelocity_; }
  void SetLinearVelocity(const FixedMath::Fix64Vec3& value) { linearVelocity_ = value; }
  FixedMath::Fix64Vec3 AngularVelocity() const { return angularVelocity_; }
  void SetAngularVelocity(const FixedMath::Fix64Vec3& value) { angularVelocity_ = value; }
  FixedMath::Fix64 TimeFactor() const { return timeFactor_; }
  void SetTimeFactor(FixedMath::Fix64 value) { timeFactor_ = value; }
  bool IsSleeping() const { return isSleeping_; }
  void SetIsSleeping(bool value) { isSleeping_ = value; }

  virtual void VelocityIntegration(FixedMath::Fix64 interval) = 0;
  virtual void SummarizeFrame(FixedMath::Fix64 interval) = 0;

 protected:
  FixRigidbody() = default;

 private:
  friend class FixCollider;

  std::vector<FixCollider*> colliders;
  FixedMath::Fix64 mass = FixedMath::Fix64::One;
  FixedMath::Fix64Vec3 inertiaTensor = FixedMath::Fix64Vec3::Ones;
  bool enabled_ = true;
  AxisFreeze constraint_ = AxisFreeze::None;
  FixedMath::Fix64Vec3 position_;
  FixedMath::Fix64Quat rotations_;
  FixedMath::Fix64Vec3 linearVelocity_;
  FixedMath::Fix64Vec3 angularVelocity_;
  FixedMath::Fix64 timeFactor_ = FixedMath::Fix64::One;
  bool isSleeping_ = true;
};

}  // namespace FixedPhysics
