/*
 * Keeps the body's settings in the component and passes changes on to the Bullet body while body_
 * is set. Velocities, damping and forces reach it at once, whereas mass, kinematic state, gravity
 * and continuous collision raise rebuild_ and mark the world as changed. Without a Bullet body,
 * velocities are read from and written to the component's own fields.
 */
#include "engine/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "fixedmath/Exceptions.h"

namespace Engine {

namespace {
btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
}  // namespace

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  if (record_ != nullptr) {
    if (PhysicsWorldImpl* world = PhysicsWorld::CurrentOrNull()) world->Remove(*this);
  }
}

void Rigidbody::OnEnable() {
  PhysicsWorldImpl* world = PhysicsWorld::CurrentOrNull();
  if (world == nullptr) {
    Log::Error("No physics world: the rigid body of '" + Name() + "' stays out of the simulation.");
    return;
  }
  world->Add(*this);
}

void Rigidbody::OnDisable() {
  if (PhysicsWorldImpl* world = PhysicsWorld::CurrentOrNull()) world->Remove(*this);
}

void Rigidbody::Rebuild() {
  // Raised even while unregistered, so the flag is already up if the body is added later; only a
  // registered body has a world to notify.
  rebuild_ = true;
  if (record_ != nullptr) {
    if (PhysicsWorldImpl* world = PhysicsWorld::CurrentOrNull()) world->MarkChanged();
  }
}

void Rigidbody::SetMass(float mass) {
  // The negated test also refuses NaN, for which every ordering comparison is false; isfinite
  // catches infinity.
  if (!(mass > 0.0f) || !std::isfinite(mass)) throw Orvane::ArgumentOutOfRangeException("mass");
  mass_ = mass;
  Rebuild();
}

Vector3 Rigidbody::Velocity() const { return body_ != nullptr ? FromBt(body_->getLinearVelocity()) : velocity_; }

void Rigidbody::SetVelocity(Vector3 velocity) {
  if (body_ == nullptr) {
    velocity_ = velocity;
    return;
  }
  if (kinematic_) return;
  body_->setLinearVelocity(ToBt(velocity));
  // Setting a velocity does not wake a sleeping Bullet body, so without this call it would stay
  // where it is.
  body_->activate(true);
}

Vector3 Rigidbody::AngularVelocity() const {
  return body_ != nullptr ? FromBt(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(Vector3 velocity) {
  if (body_ == nullptr) {
    angularVelocity_ = velocity;
    return;
  }
  if (kinematic_) return;
  body_->setAngularVelocity(ToBt(velocity));
  body_->activate(true);
}

void Rigidbody::SetLinearDamping(float damping) {
  linearDamping_ = std::clamp(damping, 0.0f, 1.0f);
  // Bullet takes both dampings in one call, so the other one is passed again unchanged.
  if (body_ != nullptr) body_->setDamping(linearDamping_, angularDamping_);
}

void Rigidbody::SetAngularDamping(float damping) {
  angularDamping_ = std::clamp(damping, 0.0f, 1.0f);
  if (body_ != nullptr) body_->setDamping(linearDamping_, angularDamping_);
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (kinematic == kinematic_) return;
  kinematic_ = kinematic;
  if (kinematic) {
    // It stops where it is.
    velocity_ = Vector3::Zero();
    angularVelocity_ = Vector3::Zero();
    if (body_ != nullptr) {
      // Bullet holds its own velocities and pending forces, so clearing the fields above is not
      // enough to stop a body in the world.
      body_->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
      body_->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
      body_->clearForces();
    }
  }
  Rebuild();
}

void Rigidbody::SetUseGravity(bool useGravity) {
  if (useGravity == useGravity_) return;
  useGravity_ = useGravity;
  Rebuild();
}

void Rigidbody::SetContinuousCollision(bool continuous) {
  if (continuous == continuous_) return;
  continuous_ = continuous;
  Rebuild();
}

void Rigidbody::Sleep() {
  velocity_ = Vector3::Zero();
  angularVelocity_ = Vector3::Zero();
  if (body_ == nullptr) return;
  body_->setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
  body_->setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
  body_->clearForces();
  // A kinematic body is stopped too, but its activation state is left alone.
  if (!kinematic_) body_->setActivationState(ISLAND_SLEEPING);
}

bool Rigidbody::IsSleeping() const { return body_ != nullptr && body_->getActivationState() == ISLAND_SLEEPING; }

void Rigidbody::WakeUp() {
  if (body_ != nullptr && !kinematic_) body_->activate(true);
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
  if (kinematic_) return;
  if (body_ == nullptr) {
    // With no Bullet body there is no step to take in a continuous force, so it is dropped; an
    // impulse changes the stored velocity, for example 6 on a mass of 2 adds 3.
    if (mode == ForceMode::Impulse) velocity_ += force / mass_;
    return;
  }
  if (mode == ForceMode::Impulse) {
    body_->applyCentralImpulse(ToBt(force));
  } else {
    body_->applyCentralForce(ToBt(force));
  }
  body_->activate(true);
}

}  // namespace Engine
