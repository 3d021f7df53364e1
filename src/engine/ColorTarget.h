#pragma once
// ColorTarget: a component whose look has one colour that others may read
// and set: renderers and sprites tint by it, UI graphics draw in it, and a
// group of UI elements fades by its alpha. Animation and tweens drive colour
// and alpha through this interface, so that they need to know nothing of the
// component behind it. Alpha is the colour's a.

#include "engine/Color.h"

namespace Engine {

class ColorTarget {
 public:
  virtual Color GetColor() const = 0;
  virtual void SetColor(Color color) = 0;

  float GetAlpha() const { return GetColor().a; }
  void SetAlpha(float alpha) {
    Color c = GetColor();
    c.a = alpha;
    SetColor(c);
  }

 protected:
  ColorTarget() = default;
  ColorTarget(const ColorTarget&) = default;
  ColorTarget& operator=(const ColorTarget&) = default;
  ~ColorTarget() = default;
};

}  // namespace Engine
