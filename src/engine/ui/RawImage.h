#pragma once
// RawImage: a texture (not an atlas sprite) over the element's rectangle,
// showing its part UvRect() (0..1), tinted by the colour.

#include <memory>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class RawImage : public Graphic {
 public:
  void SetTexture(std::shared_ptr<const Texture> texture) { material_.texture = std::move(texture); }
  const std::shared_ptr<const Texture>& GetTexture() const { return material_.texture; }
  Rect UvRect() const { return uvRect_; }
  void SetUvRect(Rect uv) { uvRect_ = uv; }

  void Populate(DrawList& list, const UiPlacement& at) override;

 private:
  Rect uvRect_{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace Engine
