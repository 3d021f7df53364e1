/*
 * Small float helpers for turning and combining quaternions. SmallEulerRadianRotation and Add
 * rescale their result to unit length, while the two Multiply forms return raw components, so a
 * caller that needs a rotation from those must normalise it.
 */
#include "poolphysics/QuaternionOperator.h"

#include <cmath>

namespace Orvane::PoolPhysics {

namespace {

Engine::Quaternion DivideByLength(Engine::Quaternion q) {
  const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (length == 0.0f) return Engine::Quaternion::Identity();
  return {q.x / length, q.y / length, q.z / length, q.w / length};
}

}  // namespace

Engine::Quaternion QuaternionOperator::SmallEulerRadianRotation(Engine::Vector3 e, Engine::Quaternion q) {
  // From the identity, e = (0.1, 0, 0) gives (0.1, 0, 0, 1), which is rescaled to about (0.0995,
  // 0, 0, 0.995).
  const Engine::Quaternion turned(q.x + e.x * q.w + e.y * q.z - e.z * q.y, q.y + e.y * q.w + e.z * q.x - e.x * q.z,
                                  q.z + e.z * q.w + e.x * q.y - e.y * q.x, q.w - e.x * q.x - e.y * q.y - e.z * q.z);
  return DivideByLength(turned);
}

Engine::Quaternion QuaternionOperator::Multiply(Engine::Vector3 v, Engine::Quaternion q) {
  return {v.x * q.w - v.y * q.z - v.z * q.y, v.z * q.x - v.y * q.w - v.x * q.z, v.y * q.x + v.z * q.w + v.x * q.y,
          v.y * q.y - v.x * q.x - v.z * q.z};
}

Engine::Quaternion QuaternionOperator::Multiply(Engine::Quaternion q, float f) {
  return {q.x * f, q.y * f, q.z * f, q.w * f};
}

Engine::Quaternion QuaternionOperator::Add(Engine::Quaternion a, Engine::Quaternion b) {
  // Adding q to its exact negation sums to zero and so gives the identity.
  return DivideByLength({a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w});
}

}  // namespace Orvane::PoolPhysics
