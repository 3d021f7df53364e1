#pragma once
// Shadow: on a text, draws the text once more beneath it in EffectColor(),
// moved by EffectDistance() (in canvas units; the default one unit right
// and one down). Rich-text colours do not tint the shadow; their alpha and
// the canvas groups' do.

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Vector2.h"

namespace Engine {

class Shadow : public Component {
 public:
  Color EffectColor() const { return color_; }
  void SetEffectColor(Color color) { color_ = color; }
  Vector2 EffectDistance() const { return distance_; }
  void SetEffectDistance(Vector2 distance) { distance_ = distance; }

 private:
  Color color_{0.0f, 0.0f, 0.0f, 0.5f};
  Vector2 distance_{1.0f, -1.0f};
};

}  // namespace Engine
