/*
 * Runs queued functions one after another on a thread started by the constructor and joined by the
 * destructor. The queue and the stop flag share one mutex and one condition variable, which serves
 * both the idle loop and a sleeping item.
 */
#include "sdk/socket/BasicBackgroundWorker.h"

#include <chrono>
#include <utility>

namespace Lib {

BasicBackgroundWorker::BasicBackgroundWorker(ExceptionCallBack ex_callback) : _ex_callback(std::move(ex_callback)) {
  try {
    _backgroundWorkThread = std::thread([this] { BackgroundThread(); });
  } catch (...) {
    if (_ex_callback) _ex_callback("VelkSDK.lib.BasicBackgroundWorker", std::current_exception());
    throw;
  }
}

BasicBackgroundWorker::~BasicBackgroundWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Set under the lock so that the thread cannot miss the wake-up between testing the flag and
    // starting to wait.
    stopping_ = true;
  }
  _workAvailable.notify_all();
  if (_backgroundWorkThread.joinable()) _backgroundWorkThread.join();
}

void BasicBackgroundWorker::EnqueueWork(std::function<void()> work) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    _queue.push_back(std::move(work));
  }
  _workAvailable.notify_all();
}

bool BasicBackgroundWorker::SleepFor(int64_t milliseconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  // New work also signals this condition, but the predicate looks only at the stop flag, so the
  // sleep goes on.
  return !_workAvailable.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return stopping_; });
}

std::size_t BasicBackgroundWorker::Pending() {
  std::lock_guard<std::mutex> lock(mutex_);
  return _queue.size();
}

void BasicBackgroundWorker::BackgroundThread() {
  while (true) {
    std::function<void()> work;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      _workAvailable.wait(lock, [this] { return stopping_ || !_queue.empty(); });
      // Tested before the queue, which is why remaining items are dropped.
      if (stopping_) return;
      work = std::move(_queue.front());
      _queue.pop_front();
    }
    try {
      // The lock is released by now, so an item may itself call EnqueueWork, Pending or SleepFor.
      work();
    } catch (...) {
      if (_ex_callback) {
        try {
          _ex_callback("VelkSDK.lib.BasicBackgroundWorker.BackgroundThread", std::current_exception());
        } catch (...) {
        }
      }
    }
  }
}

}  // namespace Lib
