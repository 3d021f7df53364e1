#pragma once
// Gradient: a colour as a function of a position 0..1, from colour keys
// (red, green, blue) and alpha keys, each set interpolated on its own.
//
// Between two neighbouring keys the channels blend linearly; before the
// first key and after the last the end key holds. Without colour keys the
// colour is white, without alpha keys the alpha is 1.

#include <initializer_list>
#include <vector>

#include "engine/Color.h"

namespace Engine {

struct GradientColorKey {
  Color color;  // its alpha is not used
  float time = 0.0f;
};

struct GradientAlphaKey {
  float alpha = 1.0f;
  float time = 0.0f;
};

class Gradient {
 public:
  Gradient() = default;
  // Keys in any order; they are kept sorted by time.
  Gradient(std::initializer_list<GradientColorKey> colorKeys, std::initializer_list<GradientAlphaKey> alphaKeys);

  // One colour throughout, and a blend from one colour to another over 0..1.
  static Gradient Solid(Color color);
  static Gradient Between(Color from, Color to);
  // Makes this gradient the blend Between(from, to) in place, reusing its
  // key storage: once the gradient has held two keys of each kind, this
  // allocates nothing (a line recoloured every frame).
  void SetBetween(Color from, Color to);

  void SetKeys(std::vector<GradientColorKey> colorKeys, std::vector<GradientAlphaKey> alphaKeys);
  const std::vector<GradientColorKey>& ColorKeys() const { return colorKeys_; }
  const std::vector<GradientAlphaKey>& AlphaKeys() const { return alphaKeys_; }

  Color Evaluate(float time) const;

 private:
  std::vector<GradientColorKey> colorKeys_;
  std::vector<GradientAlphaKey> alphaKeys_;
};

}  // namespace Engine
