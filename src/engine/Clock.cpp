/*
 * Reads the steady clock as seconds in a double, and steps the manual clock.
 */
#include "engine/Clock.h"

#include <chrono>

#include "fixedmath/Exceptions.h"

namespace Engine {

double SystemClock::Now() const {
  const auto since = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration<double>(since).count();
}

void ManualClock::Advance(double seconds) {
  // Written as a negation so that NaN is refused too; zero passes.
  if (!(seconds >= 0.0)) throw Orvane::ArgumentOutOfRangeException("seconds", "The clock cannot move backwards.");
  now_ += seconds;
}

}  // namespace Engine
