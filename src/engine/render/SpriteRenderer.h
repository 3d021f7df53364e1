#pragma once
// SpriteRenderer: a textured rectangle in the object's local x-y plane,
// Size() world units wide and high around the pivot (0..1 of the size,
// (0.5, 0.5) the centre), tinted by GetColor(). Blended and unlit by default.

#include "engine/Vector2.h"
#include "engine/render/Renderer.h"

namespace Engine {

class SpriteRenderer : public Renderer {
 public:
  SpriteRenderer();

  void SetSprite(std::shared_ptr<const Texture> texture) { material_.texture = std::move(texture); }
  Vector2 Size() const { return size_; }
  void SetSize(Vector2 size) { size_ = size; }
  Vector2 Pivot() const { return pivot_; }
  void SetPivot(Vector2 pivot) { pivot_ = pivot; }

  void Collect(DrawList& list, const Camera& camera, std::uint64_t order) const override;

 private:
  Vector2 size_ = Vector2::One();
  Vector2 pivot_{0.5f, 0.5f};
};

}  // namespace Engine
