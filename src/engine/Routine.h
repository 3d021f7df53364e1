#pragma once
// Routine: a C++20 coroutine that the runtime resumes on later frames.
//
//   Engine::Routine Blink(Renderer* r) {
//     for (int i = 0; i < 6; ++i) {
//       r->Toggle();
//       co_await Engine::WaitSeconds{0.15f};
//     }
//   }
//   StartRoutine(Blink(renderer));
//
// A routine belongs to the component that started it (Component::StartRoutine)
// and can only wait on the waits below:
//   NextFrame     resumes after the updates of the next frame;
//   WaitSeconds   after that many seconds of game time (never while the time
//                 scale is 0);
//   WaitRealtime  after that many seconds of real time, whatever the scale;
//   EndOfFrame    at the end of the current frame, after the late updates;
//   WaitUntil     after the updates of the first later frame on which the
//                 condition holds.
// Every wait but EndOfFrame lasts at least until the next frame. An exception
// that escapes a routine is written to the engine log and ends the routine.

#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "engine/Handle.h"

namespace Engine {

class Component;

enum class RoutineWait { NextFrame, GameSeconds, RealSeconds, EndOfFrame, Until };

struct RoutineWaitBase {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};

class Routine {
 public:
  struct promise_type {
    RoutineWait wait = RoutineWait::NextFrame;
    double seconds = 0.0;
    std::function<bool()> until;
    std::exception_ptr error;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }
    // Only the runtime's waits can be awaited in a routine.
    template <std::derived_from<RoutineWaitBase> W>
    W&& await_transform(W&& awaited) noexcept {
      return std::forward<W>(awaited);
    }
  };
  using CoroutineHandle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

 private:
  friend class Runtime;
  explicit Routine(CoroutineHandle handle) : handle_(handle) {}
  CoroutineHandle Release() { return std::exchange(handle_, {}); }

  CoroutineHandle handle_;
};

struct NextFrame : RoutineWaitBase {
  void await_suspend(Routine::CoroutineHandle h) const noexcept { h.promise().wait = RoutineWait::NextFrame; }
};

struct WaitSeconds : RoutineWaitBase {
  float seconds;
  explicit WaitSeconds(float s) : seconds(s) {}
  void await_suspend(Routine::CoroutineHandle h) const noexcept {
    h.promise().wait = RoutineWait::GameSeconds;
    h.promise().seconds = seconds;
  }
};

struct WaitRealtime : RoutineWaitBase {
  float seconds;
  explicit WaitRealtime(float s) : seconds(s) {}
  void await_suspend(Routine::CoroutineHandle h) const noexcept {
    h.promise().wait = RoutineWait::RealSeconds;
    h.promise().seconds = seconds;
  }
};

struct EndOfFrame : RoutineWaitBase {
  void await_suspend(Routine::CoroutineHandle h) const noexcept { h.promise().wait = RoutineWait::EndOfFrame; }
};

struct WaitUntil : RoutineWaitBase {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  void await_suspend(Routine::CoroutineHandle h) noexcept {
    h.promise().wait = RoutineWait::Until;
    h.promise().until = std::move(condition);
  }
};

// The runtime's record of a started routine.
struct RoutineState {
  Routine::CoroutineHandle coroutine;
  Handle<Component> host;
  int64_t frame = 0;        // frame on which it last suspended
  double deadline = 0.0;    // for the timed waits
  bool running = false;     // inside resume
  bool stopped = false;

  RoutineState() = default;
  RoutineState(const RoutineState&) = delete;
  RoutineState& operator=(const RoutineState&) = delete;
  ~RoutineState() {
    if (coroutine) coroutine.destroy();
  }
};

// Refers to a started routine; empty when it could not start.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  // True until the routine ends or is stopped.
  bool IsRunning() const {
    const auto state = state_.lock();
    return state != nullptr && !state->stopped && state->coroutine && !state->coroutine.done();
  }

 private:
  friend class Runtime;
  friend class Component;
  explicit RoutineHandle(std::weak_ptr<RoutineState> state) : state_(std::move(state)) {}
  std::weak_ptr<RoutineState> state_;
};

}  // namespace Engine
