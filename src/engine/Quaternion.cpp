#include "engine/Quaternion.h"

#include <cmath>

namespace Engine {

Quaternion Quaternion::Inverse() const {
  const float n = Dot(*this, *this);
  if (n == 0.0f) return Identity();
  return {-x / n, -y / n, -z / n, w / n};
}

Quaternion Quaternion::Normalized() const {
  const float m = std::sqrt(Dot(*this, *this));
  if (m == 0.0f) return Identity();
  return {x / m, y / m, z / m, w / m};
}

}  // namespace Engine
