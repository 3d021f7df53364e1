#pragma once
// Loom: the SDK's main-thread dispatcher, a component on the root object.
//
// Any thread may queue a callback with its arguments (QueueOnMainThread); on
// every frame the dispatcher runs the queued items on the main thread in the
// order they were queued, at most kItemsPerFrame of them, so that a burst of
// work from a worker is spread over several frames. The lock is held only to
// append an item and to move a frame's items out; the callbacks run outside
// it and may queue more (those run on a later frame). A frame with nothing
// queued reads an atomic count and takes no lock. An exception thrown by an
// item is dropped and the next item runs.
//
// The dispatcher must exist before a worker queues anything: it is made on
// the main thread (Current, or VelkUtility::EnsureLoom). Queued without a
// dispatcher (no running runtime, or called first from a worker), an item is
// dropped; from a worker that is logged as a warning. When the root object
// is destroyed, its dispatcher and the items still queued go with it, and the
// next Current on the main thread makes a new one.

#include <any>
#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

#include "engine/Component.h"
#include "sdk/DelayedQueueItem.h"

namespace Velk {

class Loom : public Engine::Component {
 public:
  static constexpr std::size_t kItemsPerFrame = 10;

  Loom();
  ~Loom() override;

  // The dispatcher, made on the root object when there is none and this is
  // the main thread; null without one.
  static Loom* Current();
  // Queues action(param) for the main thread (any thread).
  static void QueueOnMainThread(DelayedQueueItem::Action action, DelayedQueueItem::Params param = {});
  // The same for a callback without arguments.
  static void QueueOnMainThread(std::function<void()> action);

  // Items queued and not yet taken.
  std::size_t PendingCount() const { return pendingCount_.load(std::memory_order_acquire); }

 protected:
  void OnUpdate() override;

 private:
  void Append(DelayedQueueItem item);

  static inline std::mutex currentMutex_;
  static inline Loom* _current = nullptr;  // guarded by currentMutex_
  static inline std::atomic<bool> initialized{false};

  std::mutex delayedMutex_;                       // the lock of _currentDelayed
  std::vector<DelayedQueueItem> _currentDelayed;  // queued, not yet taken
  std::vector<DelayedQueueItem> _currentActions;  // this frame's; main thread only
  std::atomic<std::size_t> pendingCount_{0};
};

}  // namespace Velk
