#pragma once
// Watched::Completion: one watched step of a request routine as a single
// wait. Made, it starts the step (StartWatched); awaited, it resumes the
// routine after the updates of the first frame on which the exchange is done
// (Finished) and answers whether the routine goes on (EndWatched): false when
// the time-out monitor took the step's record off first and has already given
// the callback its Timeout, the step's one result.
//
//   if (!co_await Watched::Completion(login)) co_return;
//
// The exchange must outlive the wait (a local of the routine). Main thread
// only.

#include "engine/Routine.h"
#include "sdk/WatchedExchange.h"

namespace Velk::Watched {

class Completion : public Engine::RoutineWaitBase {
 public:
  explicit Completion(const Exchange& x) : exchange_(&x), watch_(StartWatched(x)), finished_(Finished(x)) {}

  void await_suspend(Engine::Routine::CoroutineHandle h) noexcept { finished_.await_suspend(h); }
  // True when the routine goes on with the step's outcome.
  bool await_resume() const { return EndWatched(*exchange_, watch_); }

 private:
  const Exchange* exchange_;
  Watch watch_;
  Engine::WaitUntil finished_;
};

}  // namespace Velk::Watched
