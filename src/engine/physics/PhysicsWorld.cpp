/*
 * Publishes one physics world at a time and runs its step from the runtime's fixed-step event.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/Time.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "fixedmath/Exceptions.h"

namespace Engine {

PhysicsWorld::PhysicsWorld(Runtime& runtime) : runtime_(runtime), impl_(std::make_unique<PhysicsWorldImpl>()) {
  // The destructor does not run when a constructor throws, so a refused second world leaves
  // current_ pointing at the first.
  if (current_ != nullptr) throw Orvane::InvalidOperationException("A physics world exists already.");
  current_ = this;
  runtime_.EventOnFixedStep().Add(this, [this] { impl_->FixedStep(Time::FixedDeltaTime()); });
}

PhysicsWorld::~PhysicsWorld() {
  runtime_.EventOnFixedStep().Remove(this);
  current_ = nullptr;
}

PhysicsWorldImpl& PhysicsWorld::Current() {
  if (current_ == nullptr) throw Orvane::InvalidOperationException("There is no physics world.");
  return *current_->impl_;
}

}  // namespace Engine
