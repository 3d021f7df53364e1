#pragma once
// CycleTask: a resumable task of the phase cycle. Step() runs the task to its
// next waiting point and returns true while it has more to do, false once it
// has finished. A task is one of:
//   - empty (default-constructed): finishes at its first step;
//   - a step function, called once per Step until it returns false;
//   - a coroutine returning CycleTask, which waits for the next step with
//     `co_await CycleTask::NextStep{}`:
//       CycleTask WaitForFlag(const bool& flag) {
//         while (!flag) co_await CycleTask::NextStep{};
//       }
//     It runs nothing until its first Step.
// An error thrown by a step function or escaping a coroutine passes to the
// caller of Step; a coroutine is finished after that. A task is move-only;
// destroying an unfinished task abandons it without running any more of it.

#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace Orvane::Rules::Cycle {

class CycleTask {
 public:
  struct NextStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
  };

  struct promise_type {
    std::exception_ptr error;

    CycleTask get_return_object() { return CycleTask(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
  };

  CycleTask() = default;
  explicit CycleTask(std::function<bool()> step) : step_(std::move(step)) {}
  CycleTask(CycleTask&& other) noexcept
      : step_(std::move(other.step_)), coroutine_(std::exchange(other.coroutine_, {})) {}
  CycleTask& operator=(CycleTask&& other) noexcept {
    if (this != &other) {
      Destroy();
      step_ = std::move(other.step_);
      coroutine_ = std::exchange(other.coroutine_, {});
    }
    return *this;
  }
  CycleTask(const CycleTask&) = delete;
  CycleTask& operator=(const CycleTask&) = delete;
  ~CycleTask() { Destroy(); }

  // Runs the task to its next waiting point; true while it has more to do.
  bool Step() {
    if (coroutine_) {
      if (coroutine_.done()) return false;
      coroutine_.resume();
      if (std::exception_ptr error = std::exchange(coroutine_.promise().error, nullptr)) std::rethrow_exception(error);
      return !coroutine_.done();
    }
    if (step_) return step_();
    return false;
  }

 private:
  explicit CycleTask(std::coroutine_handle<promise_type> coroutine) : coroutine_(coroutine) {}
  void Destroy() {
    if (coroutine_) std::exchange(coroutine_, {}).destroy();
  }

  std::function<bool()> step_;
  std::coroutine_handle<promise_type> coroutine_;
};

}  // namespace Orvane::Rules::Cycle
