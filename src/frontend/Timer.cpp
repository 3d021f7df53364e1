/*
 * Measures elapsed unscaled time as the difference between two stored marks.
 */
#include "frontend/Timer.h"

#include "engine/Time.h"

namespace Orvane::FrontEnd {

void Timer::Reset() {
  _current = Engine::Time::UnscaledTime();
  _last = _current;
}

float Timer::GetTime() {
  _current = Engine::Time::UnscaledTime();
  return _current - _last;
}

bool Timer::IsAbove(float seconds, bool autoReset) {
  _current = Engine::Time::UnscaledTime();
  const bool above = _current - _last >= seconds;
  // Restarts from now, so the excess isn't carried over: 1.5 against 1.0 drops 0.5.
  if (above && autoReset) Reset();
  return above;
}

}  // namespace Orvane::FrontEnd
