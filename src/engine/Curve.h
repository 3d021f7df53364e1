#pragma once
// Curve: a single-precision function of time given by keys with tangents.
//
// Between two neighbouring keys the value follows the cubic Hermite segment
// through their values, leaving the first key with its out tangent and
// reaching the second with its in tangent (slopes in value per unit time).
// Before the first key the curve holds the first value, after the last key
// the last value; a curve without keys is 0 everywhere.

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace Engine {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

class Curve {
 public:
  Curve() = default;
  Curve(std::initializer_list<Keyframe> keys);

  // A constant curve and a straight line between two keys.
  static Curve Constant(float t0, float t1, float value);
  static Curve Linear(float t0, float v0, float t1, float v1);

  // Adds a key in time order (after any key at the same time); its index.
  std::size_t AddKey(Keyframe key);
  const std::vector<Keyframe>& Keys() const { return keys_; }
  std::size_t Length() const { return keys_.size(); }

  float Evaluate(float time) const;

 private:
  std::vector<Keyframe> keys_;
};

}  // namespace Engine
