#pragma once
// SpriteAtlas: named pictures packed into one texture, looked up by name.
//
// A sprite is a pixel rectangle of the atlas's texture with its border (the
// parts a sliced image keeps unstretched: left, bottom, right, top, in
// pixels). Looking up a name the atlas lacks gives no sprite and a warning
// naming the sprite and the atlas.
//
// Generic() is the toolkit's own atlas, drawn procedurally at start-up:
//   "ui_white"          plain white (tinted by the image colour);
//   "ui_panel"          a rounded panel with a darker rim, sliced;
//   "ui_button"         a rounded button, lighter at the top, sliced;
//   "ui_button_pressed" the same, darker;
//   "ui_circle"         a disc (slider handles, markers);
//   "ui_bar"            a fully rounded bar (slider tracks and fills).
// The game's own sprites come in atlases of their own.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Rect.h"
#include "engine/Vector2.h"
#include "engine/render/Texture.h"

namespace Engine {

struct Sprite {
  std::string name;
  std::shared_ptr<const Texture> texture;
  Rect pixels;      // in the texture, from its bottom-left corner
  Rect uv;          // the same in 0..1
  float border[4];  // left, bottom, right, top, in pixels
  Vector2 Size() const { return {pixels.width, pixels.height}; }
};

class SpriteAtlas {
 public:
  SpriteAtlas(std::string name, std::shared_ptr<Texture> texture);

  const std::string& Name() const { return name_; }
  const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
  // Adds (or replaces) a sprite over a pixel rectangle of the texture.
  void Add(std::string name, Rect pixels, float left = 0, float bottom = 0, float right = 0, float top = 0);
  // Null, with a warning naming it, when the atlas has no such sprite.
  const Sprite* Find(std::string_view name) const;
  bool Has(std::string_view name) const;
  std::size_t Count() const { return sprites_.size(); }

  static std::shared_ptr<const SpriteAtlas> Generic();

 private:
  std::string name_;
  std::shared_ptr<Texture> texture_;
  std::vector<Sprite> sprites_;
};

}  // namespace Engine
