/*
 * Carries callbacks from any thread to the main thread through two lists. QueueOnMainThread
 * appends to the waiting list, and OnUpdate moves a batch into the frame's own list and runs it
 * there. currentMutex_ guards which dispatcher is current and delayedMutex_ guards the waiting
 * list; where both are needed, currentMutex_ is taken first.
 */
#include "sdk/Loom.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <utility>

#include "engine/Runtime.h"
#include "sdk/VelkDebug.h"
#include "sdk/VelkObject.h"

namespace Velk {

Loom::Loom() {
  std::lock_guard<std::mutex> lock(currentMutex_);
  _current = this;
  initialized.store(true, std::memory_order_release);
}

Loom::~Loom() {
  std::lock_guard<std::mutex> lock(currentMutex_);
  // Only the current dispatcher clears the pointer; destroying an older one leaves its successor
  // in place.
  if (_current == this) {
    _current = nullptr;
    initialized.store(false, std::memory_order_release);
  }
}

Loom* Loom::Current() {
  if (!initialized.load(std::memory_order_acquire) && VelkDebug::IsMainThread() && Engine::Runtime::IsAvailable()) {
    // Set before the component is made, so a nested call to Current during creation does not start
    // another; it is taken back if none results.
    initialized.store(true, std::memory_order_release);
    if (VelkObject::EnsureComponent<Loom>() == nullptr) initialized.store(false, std::memory_order_release);
  }
  // Locked only after the creation above, because the constructor takes this same non-recursive
  // mutex and would deadlock.
  std::lock_guard<std::mutex> lock(currentMutex_);
  return _current;
}

void Loom::QueueOnMainThread(DelayedQueueItem::Action action, DelayedQueueItem::Params param) {
  if (!initialized.load(std::memory_order_acquire)) {
    if (!VelkDebug::IsMainThread()) {
      VelkDebug::LogWarning("Loom.QueueOnMainThread: no dispatcher was made on the main thread; the item is dropped.");
      return;
    }
    Current();
  }
  // The dispatcher is only destroyed on the main thread, under currentMutex_,
  // so holding it while appending keeps the dispatcher alive.
  std::lock_guard<std::mutex> lock(currentMutex_);
  // Still null when Current could not make a dispatcher, or when it was destroyed after the flag
  // was read.
  if (_current == nullptr) return;
  _current->Append({std::move(action), std::move(param)});
}

void Loom::QueueOnMainThread(std::function<void()> action) {
  QueueOnMainThread([call = std::move(action)](const DelayedQueueItem::Params&) { call(); });
}

void Loom::Append(DelayedQueueItem item) {
  std::lock_guard<std::mutex> lock(delayedMutex_);
  _currentDelayed.push_back(std::move(item));
  pendingCount_.store(_currentDelayed.size(), std::memory_order_release);
}

void Loom::OnUpdate() {
  if (pendingCount_.load(std::memory_order_acquire) < 1) return;
  {
    std::lock_guard<std::mutex> lock(delayedMutex_);
    // With 23 items waiting, successive frames take 10, 10 and 3.
    const std::size_t take = std::min(kItemsPerFrame, _currentDelayed.size());
    std::move(_currentDelayed.begin(), _currentDelayed.begin() + static_cast<std::ptrdiff_t>(take),
              std::back_inserter(_currentActions));
    _currentDelayed.erase(_currentDelayed.begin(), _currentDelayed.begin() + static_cast<std::ptrdiff_t>(take));
    pendingCount_.store(_currentDelayed.size(), std::memory_order_release);
  }
  // Callbacks that queue more append to _currentDelayed, so this list does not change while it is
  // walked.
  for (DelayedQueueItem& item : _currentActions) {
    try {
      if (item.action) item.action(item.param);
    } catch (...) {
      // Dropped: a queued item's failure stops neither the frame's other
      // items nor reaches the thread that queued it.
    }
  }
  _currentActions.clear();
}

}  // namespace Velk
