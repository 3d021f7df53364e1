#pragma once
// Time: the frame clock of the running runtime.
//
// Game time advances by the real frame time times the time scale, capped at
// MaximumDeltaTime per frame; the fixed steps are taken from the game time
// accumulated over the frames, FixedDeltaTime each. Unscaled time advances by
// the real frame time. Inside a fixed update DeltaTime() is the fixed step
// and GameTime() the fixed-step time.

#include <cstdint>

namespace Engine {

class Clock;

class Time {
 public:
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float GameTime();
  static float UnscaledTime();
  // Real seconds since the runtime started, read from its clock now.
  static float RealtimeSinceStartup();
  // Frames begun so far: 1 during the first frame.
  static int64_t FrameCount();
  static float FixedTime();
  static bool InFixedStep();

  static float TimeScale();
  // A negative or non-finite scale raises ArgumentOutOfRangeException.
  static void SetTimeScale(float scale);
  static float FixedDeltaTime();
  // A step that is not positive and finite raises ArgumentOutOfRangeException.
  static void SetFixedDeltaTime(float seconds);
  static float MaximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);

 private:
  friend class Runtime;

  explicit Time(const Clock& clock);
  static Time& Current();
  double Realtime() const;
  void BeginFrame();
  // Takes one fixed step from the accumulated game time, if there is one.
  bool TakeFixedStep();

  const Clock& clock_;
  double start_;
  double lastFrame_;
  double delta_ = 0.0;
  double unscaledDelta_ = 0.0;
  double gameTime_ = 0.0;
  double unscaledTime_ = 0.0;
  double fixedTime_ = 0.0;
  double accumulator_ = 0.0;
  int64_t frameCount_ = 0;
  float timeScale_ = 1.0f;
  float fixedDelta_ = 0.02f;
  float maximumDelta_ = 1.0f / 3.0f;
  bool inFixedStep_ = false;
};

}  // namespace Engine
