/*
 * Computes 3D length and direction; the threshold test also keeps a zero vector from dividing by
 * zero.
 */
#include "engine/Vector3.h"

#include <cmath>

namespace Engine {

float Vector3::Magnitude() const { return std::sqrt(SqrMagnitude()); }

Vector3 Vector3::Normalized() const {
  const float m = Magnitude();
  if (m > NORMALIZE_EPSILON) return {x / m, y / m, z / m};
  return Zero();
}

}  // namespace Engine
