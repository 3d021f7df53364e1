/*
 * Turns a component's requests into calls on the current Runtime. Enabling and destroying also
 * work without a runtime, where they change only the component's own state. The routine calls go
 * straight to Runtime::Current() and so need a runtime.
 */
#include "engine/Component.h"

#include <string>
#include <utility>

#include "engine/Runtime.h"

namespace Engine {

namespace {
Routine DelayedCall(float delaySeconds, std::function<void()> call) {
  // The callback is a by-value parameter, so it lives in the coroutine frame and survives the
  // wait.
  co_await WaitSeconds(delaySeconds);
  call();
}
}  // namespace

Component::~Component() = default;

Transform* Component::GetTransform() const { return object_ != nullptr ? &object_->GetTransform() : nullptr; }

const std::string& Component::Name() const {
  static const std::string unattached;
  return object_ != nullptr ? object_->Name() : unattached;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The flag is already changed here, so the runtime sees the new value.
  if (object_ != nullptr && IsAlive() && Runtime::HasCurrent()) Runtime::Current().Refresh(*this);
}

void Component::Destroy() {
  if (destroying_ || !IsAlive()) return;
  destroying_ = true;
  if (Runtime::HasCurrent()) {
    Runtime::Current().RequestDestroy(*this);
  } else {
    // With no runtime there is no end of frame to wait for.
    MarkDestroyed();
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return Runtime::Current().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& routine) { Runtime::Current().StopRoutine(routine); }

void Component::StopAllRoutines() { Runtime::Current().StopRoutines(*this); }

RoutineHandle Component::Invoke(std::function<void()> call, float delaySeconds) {
  return StartRoutine(DelayedCall(delaySeconds, std::move(call)));
}

}  // namespace Engine
