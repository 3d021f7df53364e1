/*
 * Carries out calls on a tween handle by finding the manager's slot behind it and changing that
 * slot's fields. Manager() checks that the handle's manager is still the current one, and SlotOf
 * then looks up the index and generation. If either step fails, setters do nothing and still
 * return the handle for chaining. Copies of a handle share one slot, so an option set through one
 * holds for all of them.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <utility>

#include "engine/Log.h"
#include "engine/tween/TweenManager.h"

namespace Engine {

TweenManager* Tween::Manager() const {
  TweenManager* manager = TweenManager::current_;
  // Serials are compared so that an old handle cannot reach a slot of a manager made later. Serial
  // 0 marks a default handle.
  return manager != nullptr && serial_ != 0 && manager->serial_ == serial_ ? manager : nullptr;
}

// Being a template, it gives a const slot for a const manager. The deduced return type requires
// this definition to stand ahead of its callers.
template <class M>
auto* Tween::SlotOf(M* manager, uint32_t index, uint32_t generation) {
  return manager != nullptr ? manager->Find(index, generation) : nullptr;
}

bool Tween::IsActive() const {
  const TweenManager* manager = Manager();
  const auto* slot = SlotOf(manager, index_, generation_);
  if (slot == nullptr) return false;
  using State = TweenManager::State;
  // Finding a slot is not enough: one in another state, such as after a kill, no longer counts as
  // active.
  return slot->state == State::Pending || slot->state == State::Running || slot->state == State::Nested;
}

bool Tween::IsPlaying() const {
  if (!IsActive()) return false;
  // Find needs no null check here because IsActive has just found the same slot.
  return !Manager()->Find(index_, generation_)->paused;
}

bool Tween::HasEnded() const { return IsValid() && !IsActive(); }

void Tween::Kill() {
  TweenManager* manager = Manager();
  auto* slot = SlotOf(manager, index_, generation_);
  if (slot == nullptr) return;
  if (slot->state == TweenManager::State::Nested) {
    Log::Warning("A tween inside a sequence ends with its sequence: kill the sequence.");
    return;
  }
  manager->MarkDead(*slot);
}

void Tween::Pause() {
  if (auto* slot = SlotOf(Manager(), index_, generation_)) slot->paused = true;
}

void Tween::Play() {
  if (auto* slot = SlotOf(Manager(), index_, generation_)) slot->paused = false;
}

Tween& Tween::SetDelay(float seconds) {
  if (auto* slot = SlotOf(Manager(), index_, generation_)) {
    if (slot->state == TweenManager::State::Nested) {
      Log::Warning("A tween inside a sequence keeps the delay it had when it was placed.");
    } else {
      // NaN and infinity also become 0, so a bad delay cannot hold the tween back forever.
      slot->delay = std::isfinite(seconds) && seconds > 0.0f ? static_cast<double>(seconds) : 0.0;
    }
  }
  return *this;
}

Tween& Tween::SetEase(Ease ease) {
  // Unlike the delay and the loops, the ease can still be changed on a tween inside a sequence.
  if (auto* slot = SlotOf(Manager(), index_, generation_)) slot->ease = ease;
  return *this;
}

Tween& Tween::SetEase(std::string_view name) { return SetEase(ParseEase(name)); }

Tween& Tween::SetLoops(int loops, LoopType type) {
  if (auto* slot = SlotOf(Manager(), index_, generation_)) {
    if (slot->state == TweenManager::State::Nested) {
      Log::Warning("A tween inside a sequence keeps the loops it had when it was placed.");
    } else {
      // Any negative count is stored as -1, so -5 also means endless.
      slot->loops = loops < 0 ? -1 : loops;
      slot->loopType = type;
    }
  }
  return *this;
}

Tween& Tween::SetUnscaled(bool unscaled) {
  if (auto* slot = SlotOf(Manager(), index_, generation_)) slot->unscaled = unscaled;
  return *this;
}

Tween& Tween::SetTarget(const TweenTarget& target) {
  if (auto* slot = SlotOf(Manager(), index_, generation_)) slot->target = target;
  return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
  // Replaces the callback set before; only the latest one is kept.
  if (auto* slot = SlotOf(Manager(), index_, generation_)) slot->onUpdate = std::move(callback);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  if (auto* slot = SlotOf(Manager(), index_, generation_)) slot->onComplete = std::move(callback);
  return *this;
}

}  // namespace Engine
