#pragma once
// Image: a sprite from an atlas over the element's rectangle, tinted by the
// colour (white with no sprite).
//
// Types: Simple stretches the sprite over the rectangle; Sliced keeps the
// sprite's borders at their size and stretches the middle; Filled draws
// the part FillAmount() (0..1) of it: Horizontal from the left (origin 0) or
// the right (origin 1), Vertical from the bottom or the top, Radial360 a
// sweep clockwise from the top. SetNativeSize sizes the element to the
// sprite's pixels.

#include <memory>
#include <string_view>

#include "engine/ui/Graphic.h"
#include "engine/ui/SpriteAtlas.h"

namespace Engine {

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  // The sprite of that name in atlas; none (and a warning naming it) when
  // the atlas lacks it.
  void SetSprite(std::shared_ptr<const SpriteAtlas> atlas, std::string_view name);
  void ClearSprite();
  const Sprite* GetSprite() const { return sprite_; }
  Type GetType() const { return type_; }
  void SetType(Type type) { type_ = type; }
  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method) { fillMethod_ = method; }
  int FillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin) { fillOrigin_ = origin; }
  float FillAmount() const { return fillAmount_; }
  // Clamped to 0..1.
  void SetFillAmount(float amount);
  void SetNativeSize();

  void Populate(DrawList& list, const UiPlacement& at) override;

 private:
  void PopulateSliced(DrawList& list, const UiPlacement& at, const Rect& r, Color c);
  void PopulateRadial(DrawList& list, const UiPlacement& at, const Rect& r, const Rect& uv, Color c);

  std::shared_ptr<const SpriteAtlas> atlas_;
  const Sprite* sprite_ = nullptr;
  Type type_ = Type::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  int fillOrigin_ = 0;
  float fillAmount_ = 1.0f;
};

}  // namespace Engine
