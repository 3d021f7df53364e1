/*
 * Ties a collider component to the current physics world. Enabling adds it, while disabling or
 * destroying it removes it. The setters just mark the shape dirty and, when a record exists, tell
 * the world; the new values are read when the shape is rebuilt. record_ stays null for a collider
 * that the world does not hold.
 */
#include "engine/physics/Collider.h"

#include <string>

#include "engine/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace Engine {

namespace {
std::uint64_t nextSerial = 0;
}  // namespace

Collider::Collider() : serial_(++nextSerial) {}

// A record that outlived the collider would leave the world with a dangling pointer.
Collider::~Collider() {
  if (record_ != nullptr) {
    if (PhysicsWorldImpl* world = PhysicsWorld::CurrentOrNull()) world->Remove(*this);
  }
}

void Collider::OnEnable() {
  PhysicsWorldImpl* world = PhysicsWorld::CurrentOrNull();
  if (world == nullptr) {
    Log::Error("No physics world: the collider of '" + Name() + "' stays out of the simulation.");
    return;
  }
  world->Add(*this);
}

void Collider::OnDisable() {
  if (PhysicsWorldImpl* world = PhysicsWorld::CurrentOrNull()) world->Remove(*this);
}

void Collider::SetTrigger(bool trigger) {
  if (trigger == trigger_) return;
  trigger_ = trigger;
  ShapeChanged();
}

void Collider::SetMaterial(const PhysicsMaterial& material) {
  material_ = material;
  ShapeChanged();
}

void Collider::SetCenter(Vector3 center) {
  center_ = center;
  ShapeChanged();
}

void Collider::ShapeChanged() {
  dirty_ = true;
  if (record_ != nullptr) {
    if (PhysicsWorldImpl* world = PhysicsWorld::CurrentOrNull()) world->MarkChanged();
  }
}

Rigidbody* Collider::AttachedRigidbody() const {
  PhysicsWorldImpl* world = PhysicsWorld::CurrentOrNull();
  return world != nullptr ? world->AttachedBody(*this) : nullptr;
}

}  // namespace Engine
