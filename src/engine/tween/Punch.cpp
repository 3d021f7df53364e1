/*
 * Turns a tween position into a damped sine factor, without keeping any state.
 */
#include "engine/tween/Punch.h"

#include <algorithm>
#include <cmath>

namespace Engine {

float PunchFactor(float position, int vibrations, float elasticity) {
  if (!(position > 0.0f) || position >= 1.0f) return 0.0f;
  constexpr float kPi = 3.14159265358979323846f;
  const float halfSwings = vibrations > 0 ? 2.0f * static_cast<float>(vibrations) : 1.0f;
  const float swings = halfSwings * position;
  // With 2 vibrations, position 0.375 is swing 1.5 of 4: reach is 1 - 1/4 = 0.75, the sine is -1,
  // and elasticity 0.5 gives -0.375.
  const float reach = 1.0f - std::floor(swings) / halfSwings;
  float swing = std::sin(kPi * swings);
  if (swing < 0.0f) swing *= std::clamp(elasticity, 0.0f, 1.0f);
  return reach * swing;
}

}  // namespace Engine
