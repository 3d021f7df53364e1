#pragma once
// Timer: a stopwatch on the engine's unscaled time (real seconds since the
// run began, whatever the time scale). A new timer has both marks at 0, so
// it measures from the start of the run until it is first reset.
//
// Main thread only; needs a running runtime.

namespace Orvane::FrontEnd {

class Timer {
 public:
  Timer() = default;

  // Both marks become now.
  void Reset();
  // Marks now; the seconds since the last reset.
  float GetTime();
  // Marks now; true when at least `seconds` have passed since the last reset,
  // and then, with `autoReset`, resets.
  bool IsAbove(float seconds, bool autoReset);

  float Current() const { return _current; }
  float Last() const { return _last; }

 private:
  float _current = 0.0f;
  float _last = 0.0f;
};

}  // namespace Orvane::FrontEnd
