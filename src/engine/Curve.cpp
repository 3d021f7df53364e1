/*
 * Keeps keys sorted by time and evaluates the cubic between the two keys around a given time. Keys
 * enter through AddKey, and its order is what lets Evaluate search by bisection.
 */
#include "engine/Curve.h"

#include <algorithm>

namespace Engine {

Curve::Curve(std::initializer_list<Keyframe> keys) {
  for (const Keyframe& k : keys) AddKey(k);
}

Curve Curve::Constant(float t0, float t1, float value) { return {{t0, value, 0.0f, 0.0f}, {t1, value, 0.0f, 0.0f}}; }

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
  // Two keys at one time would divide by zero, so the slope is then 0. From (0, 1) to (2, 5) it is
  // 2.
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.0f;
  return {{t0, v0, 0.0f, slope}, {t1, v1, slope, 0.0f}};
}

std::size_t Curve::AddKey(Keyframe key) {
  const auto at = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                                   [](float t, const Keyframe& k) { return t < k.time; });
  const auto placed = keys_.insert(at, key);
  return static_cast<std::size_t>(placed - keys_.begin());
}

float Curve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The checks above leave time strictly between the end keys, so both neighbours exist and dt is
  // above zero.
  const auto next = std::upper_bound(keys_.begin(), keys_.end(), time,
                                     [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& a = *(next - 1);
  const Keyframe& b = *next;
  const float dt = b.time - a.time;
  const float s = (time - a.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  // Tangents are per unit time, so dt scales them to the segment. At s = 0.5 the weights are 0.5,
  // 0.125, 0.5 and -0.125.
  return h00 * a.value + h10 * dt * a.outTangent + h01 * b.value + h11 * dt * b.inTangent;
}

}  // namespace Engine
