/*
 * Computes 2D length and direction, sharing Vector3's threshold so near-zero vectors normalize to
 * zero, not to huge values.
 */
#include "engine/Vector2.h"

#include <cmath>

#include "engine/Vector3.h"

namespace Engine {

float Vector2::Magnitude() const { return std::sqrt(SqrMagnitude()); }

Vector2 Vector2::Normalized() const {
  const float m = Magnitude();
  if (m > Vector3::NORMALIZE_EPSILON) return {x / m, y / m};
  return Zero();
}

}  // namespace Engine
