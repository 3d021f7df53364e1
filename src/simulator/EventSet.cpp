/*
 * Relays an engine's two contact events to optional callbacks, narrowing both bodies to
 * PhysicsObject on the way. The handlers stay on the engine's chains from install to uninstall,
 * and Forward decides at each contact whether there is anything to call.
 */
#include "simulator/EventSet.h"

namespace Orvane::PoolPhysics {

namespace {

// A null body also fails its cast, so the callback never receives a null pointer.
void Forward(const EventSet::Callback& callback, IPhysicsObject* main, IPhysicsObject* vice) {
  if (!callback) return;
  auto* a = dynamic_cast<PhysicsObject*>(main);
  auto* b = dynamic_cast<PhysicsObject*>(vice);
  if (a != nullptr && b != nullptr) callback(a, b);
}

}  // namespace

EventSet::~EventSet() { Uninstall(); }

bool EventSet::OnInstall(PoolEngine* engine) {
  engine->WaitForColliding.Add<&EventSet::ForwardWaitForColliding>(this);
  engine->OnColliding.Add<&EventSet::ForwardOnColliding>(this);
  SetEnabled(true);
  return true;
}

void EventSet::OnUninstall(PoolEngine* engine) {
  engine->WaitForColliding.Remove<&EventSet::ForwardWaitForColliding>(this);
  engine->OnColliding.Remove<&EventSet::ForwardOnColliding>(this);
  // A later install starts without callbacks; they have to be set again.
  waitForColliding = nullptr;
  onColliding = nullptr;
}

void EventSet::ForwardOnColliding(IPhysicsObject* main, IPhysicsObject* vice, Fix64&, Fix64Vec3&) {
  Forward(onColliding, main, vice);
}

void EventSet::ForwardWaitForColliding(IPhysicsObject* main, IPhysicsObject* vice, Fix64&, Fix64Vec3&) {
  Forward(waitForColliding, main, vice);
}

}  // namespace Orvane::PoolPhysics
