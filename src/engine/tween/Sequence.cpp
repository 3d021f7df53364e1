/*
 * Builds a sequence's timeline in the manager's slot for it; the handle itself stores none of it.
 * Each building call looks up the slot, asks CanBuild, and then adds an item through Adopt or
 * Place, or just lengthens the timeline for a wait. The slot's duration is where the next append
 * goes, and lastStart is where the next Join goes. When the slot is gone, the calls still return
 * the sequence, so chains keep working.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/tween/TweenManager.h"

namespace Engine {

namespace {

// Negative, infinite and NaN times become 0, so a wait cannot shorten the timeline and no item is
// placed before its start.
double Seconds(float seconds) { return std::isfinite(seconds) && seconds > 0.0f ? static_cast<double>(seconds) : 0.0; }

}  // namespace

Sequence& Sequence::Append(const Tween& tween) {
  TweenManager* manager = Manager();
  auto* slot = manager != nullptr ? manager->Find(index_, generation_) : nullptr;
  if (slot != nullptr && manager->CanBuild(*slot, "Append")) manager->Adopt(*slot, index_, tween, slot->duration);
  return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
  TweenManager* manager = Manager();
  auto* slot = manager != nullptr ? manager->Find(index_, generation_) : nullptr;
  if (slot != nullptr && manager->CanBuild(*slot, "Join")) manager->Adopt(*slot, index_, tween, slot->lastStart);
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
  TweenManager* manager = Manager();
  auto* slot = manager != nullptr ? manager->Find(index_, generation_) : nullptr;
  if (slot != nullptr && manager->CanBuild(*slot, "Insert")) manager->Adopt(*slot, index_, tween, Seconds(atSeconds));
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  TweenManager* manager = Manager();
  auto* slot = manager != nullptr ? manager->Find(index_, generation_) : nullptr;
  if (slot != nullptr && manager->CanBuild(*slot, "AppendInterval")) {
    // Taken before the duration grows: with 1 s built, a wait of 0.5 s leaves lastStart at 1 and
    // the duration at 1.5, so a Join that follows runs alongside the wait.
    slot->lastStart = slot->duration;
    slot->duration += Seconds(seconds);
  }
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  TweenManager* manager = Manager();
  auto* slot = manager != nullptr ? manager->Find(index_, generation_) : nullptr;
  if (slot != nullptr && manager->CanBuild(*slot, "AppendCallback")) {
    TweenManager::Item item;
    item.at = slot->duration;
    item.callback = std::move(callback);
    // A callback also counts as the item placed last, so a Join after it starts at the moment of
    // the call.
    slot->lastStart = item.at;
    manager->Place(*slot, std::move(item));
  }
  return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
  TweenManager* manager = Manager();
  auto* slot = manager != nullptr ? manager->Find(index_, generation_) : nullptr;
  if (slot != nullptr && manager->CanBuild(*slot, "InsertCallback")) {
    TweenManager::Item item;
    item.at = Seconds(atSeconds);
    item.callback = std::move(callback);
    // Moves the Join point too, even when the time given lies before items already placed.
    slot->lastStart = item.at;
    manager->Place(*slot, std::move(item));
  }
  return *this;
}

float Sequence::Duration() const {
  const TweenManager* manager = Manager();
  const auto* slot = manager != nullptr ? manager->Find(index_, generation_) : nullptr;
  return slot != nullptr ? static_cast<float>(slot->duration) : 0.0f;
}

}  // namespace Engine
