/*
 * Advances the clocks of the current runtime once per frame and hands out fixed steps from the
 * game time gathered. BeginFrame measures the real frame, scales and caps it, and adds it to the
 * accumulator that TakeFixedStep draws down. Times are summed in double and narrowed to float only
 * when read.
 */
#include "engine/Time.h"

#include <algorithm>
#include <cmath>

#include "engine/Clock.h"
#include "engine/Runtime.h"
#include "fixedmath/Exceptions.h"

namespace Engine {

namespace {
// A zero step must be refused: TakeFixedStep would then succeed forever without draining the
// accumulator.
void RequirePositive(float seconds, const char* name) {
  if (!(seconds > 0.0f) || !std::isfinite(seconds)) {
    throw Orvane::ArgumentOutOfRangeException(name, "The time step must be positive and finite.");
  }
}
}  // namespace

// lastFrame_ begins at start_, so the first frame's delta covers the time since construction.
Time::Time(const Clock& clock) : clock_(clock), start_(clock.Now()), lastFrame_(start_) {}

Time& Time::Current() { return Runtime::Current().time_; }

double Time::Realtime() const { return clock_.Now() - start_; }

void Time::BeginFrame() {
  const double now = clock_.Now();
  // A clock that steps backward gives a zero frame, not a negative one.
  unscaledDelta_ = std::max(0.0, now - lastFrame_);
  lastFrame_ = now;
  // The cap applies after scaling: a 0.5 s frame at scale 1 yields about 0.333 s of game time,
  // while unscaled time gains the full 0.5 s.
  delta_ = std::min(unscaledDelta_ * static_cast<double>(timeScale_), static_cast<double>(maximumDelta_));
  unscaledTime_ += unscaledDelta_;
  gameTime_ += delta_;
  accumulator_ += delta_;
  ++frameCount_;
}

bool Time::TakeFixedStep() {
  const double step = fixedDelta_;
  // What is left below one step carries over to the next frame: 0.333 s at 0.02 s a step gives 16
  // steps and leaves about 0.013 s.
  if (accumulator_ < step) return false;
  accumulator_ -= step;
  fixedTime_ += step;
  return true;
}

float Time::DeltaTime() {
  const Time& t = Current();
  return t.inFixedStep_ ? t.fixedDelta_ : static_cast<float>(t.delta_);
}
float Time::UnscaledDeltaTime() { return static_cast<float>(Current().unscaledDelta_); }
float Time::GameTime() {
  const Time& t = Current();
  return static_cast<float>(t.inFixedStep_ ? t.fixedTime_ : t.gameTime_);
}
float Time::UnscaledTime() { return static_cast<float>(Current().unscaledTime_); }
float Time::RealtimeSinceStartup() { return static_cast<float>(Current().Realtime()); }
int64_t Time::FrameCount() { return Current().frameCount_; }
float Time::FixedTime() { return static_cast<float>(Current().fixedTime_); }
bool Time::InFixedStep() { return Current().inFixedStep_; }

float Time::TimeScale() { return Current().timeScale_; }
void Time::SetTimeScale(float scale) {
  // Zero is allowed and stops game time and the accumulator while unscaled time runs on.
  if (!(scale >= 0.0f) || !std::isfinite(scale)) {
    throw Orvane::ArgumentOutOfRangeException("scale", "The time scale must be zero or positive and finite.");
  }
  Current().timeScale_ = scale;
}
float Time::FixedDeltaTime() { return Current().fixedDelta_; }
void Time::SetFixedDeltaTime(float seconds) {
  RequirePositive(seconds, "seconds");
  Current().fixedDelta_ = seconds;
}
float Time::MaximumDeltaTime() { return Current().maximumDelta_; }
void Time::SetMaximumDeltaTime(float seconds) {
  RequirePositive(seconds, "seconds");
  Current().maximumDelta_ = seconds;
}

}  // namespace Engine
