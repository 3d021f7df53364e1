#pragma once
// BasicBackgroundWorker: one thread that runs queued callbacks in order.
//
// EnqueueWork appends under the lock and wakes the thread; the thread takes
// the first item under the lock and runs it outside it. An item that throws
// is reported through the error callback with the source
// "VelkSDK.lib.BasicBackgroundWorker.BackgroundThread" and the next item
// runs. Making the thread fails with the source
// "VelkSDK.lib.BasicBackgroundWorker" (reported, then raised).
//
// The worker ends when it is destroyed: it stops taking items, wakes an item
// that sleeps in SleepFor, and joins its thread; items still queued are
// dropped. The SDK's shared workers are static and so end at exit.

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace Lib {

using ExceptionCallBack = std::function<void(const std::string& source, std::exception_ptr ex)>;

class BasicBackgroundWorker {
 public:
  explicit BasicBackgroundWorker(ExceptionCallBack ex_callback);
  BasicBackgroundWorker(const BasicBackgroundWorker&) = delete;
  BasicBackgroundWorker& operator=(const BasicBackgroundWorker&) = delete;
  ~BasicBackgroundWorker();

  void EnqueueWork(std::function<void()> work);
  // Sleeps for the milliseconds or until the worker ends; false when it ends.
  // For items of this worker.
  bool SleepFor(int64_t milliseconds);
  // Items queued and not yet taken.
  std::size_t Pending();

 private:
  void BackgroundThread();

  ExceptionCallBack _ex_callback;
  std::mutex mutex_;  // guards _queue and stopping_
  std::condition_variable _workAvailable;
  std::deque<std::function<void()>> _queue;
  bool stopping_ = false;
  std::thread _backgroundWorkThread;
};

}  // namespace Lib
