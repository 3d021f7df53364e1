/*
 * Keeps the names of released GPU objects in one list behind a mutex; Release appends to it, and
 * Drain copies it out and empties it under a single lock.
 */
#include "engine/render/GpuReleaseQueue.h"

#include <mutex>

namespace Engine {

namespace {
std::mutex queueMutex;
std::vector<GpuReleaseQueue::Entry>& Queue() {
  static std::vector<GpuReleaseQueue::Entry> queue;
  return queue;
}
}  // namespace

void GpuReleaseQueue::Release(Kind kind, std::uint32_t name) {
  // Zero names no GL object, so there is nothing to delete.
  if (name == 0) return;
  const std::lock_guard<std::mutex> lock(queueMutex);
  Queue().push_back({kind, name});
}

void GpuReleaseQueue::Drain(std::vector<Entry>& into) {
  const std::lock_guard<std::mutex> lock(queueMutex);
  into.insert(into.end(), Queue().begin(), Queue().end());
  Queue().clear();
}

}  // namespace Engine
