#pragma once
// Material: how a renderer's surface is drawn: a colour, an optional texture
// with its tiling and scrolling offset, the blending, and whether the
// directional light shades it.
//
// A material is a value: a renderer holds its own copy, and assigning one
// copies it, so recolouring one renderer recolours no other. Textures are
// shared between copies (they are pictures, not settings).

#include <memory>

#include "engine/Color.h"
#include "engine/Vector2.h"
#include "engine/render/Texture.h"

namespace Engine {

enum class BlendMode {
  Opaque,    // written with depth, drawn first
  Blended,   // alpha blended over what is drawn, in sibling order
  Additive,  // added to what is drawn, in sibling order
};

struct Material {
  Color color = Color::White();
  std::shared_ptr<const Texture> texture;
  Vector2 textureScale = Vector2::One();
  Vector2 textureOffset = Vector2::Zero();
  BlendMode blend = BlendMode::Opaque;
  bool lit = true;
  // 0 draws the colours as they are, 1 turns them to their grey (luma);
  // between, a blend of the two.
  float grey = 0.0f;

  static Material Unlit(Color color, BlendMode blend = BlendMode::Opaque) {
    Material m;
    m.color = color;
    m.blend = blend;
    m.lit = false;
    return m;
  }
};

}  // namespace Engine
