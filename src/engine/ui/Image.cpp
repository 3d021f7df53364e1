/*
 * Appends a sprite, or a plain tinted rectangle without one, to the draw list in the shape its
 * type asks for. Populate opens the stream and picks the path: nine patches for Sliced, a cropped
 * quad or a fan for Filled, and one full quad otherwise. The sprite pointer, the atlas and the
 * material's texture are set and cleared together, so the drawing code can test the sprite alone.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DrawList.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void Image::SetSprite(std::shared_ptr<const SpriteAtlas> atlas, std::string_view name) {
  // The lookup comes first because atlas is moved from on the next line, and the atlas is kept
  // only when it has the sprite.
  sprite_ = atlas != nullptr ? atlas->Find(name) : nullptr;
  atlas_ = sprite_ != nullptr ? std::move(atlas) : nullptr;
  material_.texture = sprite_ != nullptr ? sprite_->texture : nullptr;
}

void Image::ClearSprite() {
  sprite_ = nullptr;
  atlas_.reset();
  material_.texture.reset();
}

void Image::SetFillAmount(float amount) { fillAmount_ = std::clamp(amount, 0.0f, 1.0f); }

void Image::SetNativeSize() {
  RectTransform* rt = GetRectTransform();
  if (sprite_ == nullptr || rt == nullptr) return;
  rt->SetSizeDelta(sprite_->Size());
}

void Image::Populate(DrawList& list, const UiPlacement& at) {
  const RectTransform* rt = GetRectTransform();
  if (rt == nullptr) return;
  const Rect r = rt->LaidOutRect();
  const Rect uv = sprite_ != nullptr ? sprite_->uv : Rect(0, 0, 1, 1);
  const Color c = Tinted(color_, at);
  list.BeginStream(material_, at.order);
  // Sliced without a sprite has no borders to keep and goes on to the full quad below.
  if (type_ == Type::Sliced && sprite_ != nullptr) {
    PopulateSliced(list, at, r, c);
    return;
  }
  if (type_ != Type::Filled || fillAmount_ >= 1.0f) {
    Quad(list, at, r.XMin(), r.YMin(), r.XMax(), r.YMax(), uv, c);
    return;
  }
  if (fillAmount_ <= 0.0f) return;
  const float f = fillAmount_;
  switch (fillMethod_) {
    case FillMethod::Horizontal: {
      // Rectangle and texture are cut by the same fraction, so the sprite is cropped and not
      // squeezed: at 0.25 a width of 200 draws 50 units showing a quarter of the texture width.
      const float w = r.width * f, uw = uv.width * f;
      if (fillOrigin_ == 0) {
        Quad(list, at, r.XMin(), r.YMin(), r.XMin() + w, r.YMax(), Rect(uv.x, uv.y, uw, uv.height), c);
      } else {
        Quad(list, at, r.XMax() - w, r.YMin(), r.XMax(), r.YMax(), Rect(uv.XMax() - uw, uv.y, uw, uv.height), c);
      }
      break;
    }
    case FillMethod::Vertical: {
      const float h = r.height * f, uh = uv.height * f;
      if (fillOrigin_ == 0) {
        Quad(list, at, r.XMin(), r.YMin(), r.XMax(), r.YMin() + h, Rect(uv.x, uv.y, uv.width, uh), c);
      } else {
        Quad(list, at, r.XMin(), r.YMax() - h, r.XMax(), r.YMax(), Rect(uv.x, uv.YMax() - uh, uv.width, uh), c);
      }
      break;
    }
    case FillMethod::Radial360: PopulateRadial(list, at, r, uv, c); break;
  }
}

void Image::PopulateSliced(DrawList& list, const UiPlacement& at, const Rect& r, Color c) {
  const Sprite& s = *sprite_;
  // Borders shrink together when the rectangle is smaller than both.
  const float sx = std::min(1.0f, r.width / std::max(1e-3f, s.border[0] + s.border[2]));
  // The small floor keeps a sprite without borders from dividing by zero; the scale is then 1 for
  // ordinary sizes.
  const float sy = std::min(1.0f, r.height / std::max(1e-3f, s.border[1] + s.border[3]));
  // Borders 0 and 2 are left and right, 1 and 3 bottom and top. From x = 0 with borders 20 and 30,
  // a width of 100 gives 0, 20, 70, 100; a width of 25 halves the borders and gives 0, 10, 10, 25,
  // with no middle left.
  const float xs[4] = {r.XMin(), r.XMin() + s.border[0] * sx, r.XMax() - s.border[2] * sx, r.XMax()};
  const float ys[4] = {r.YMin(), r.YMin() + s.border[1] * sy, r.YMax() - s.border[3] * sy, r.YMax()};
  const float tw = static_cast<float>(s.texture->Width()), th = static_cast<float>(s.texture->Height());
  // Borders are in texture pixels here and are not scaled by sx, so a shrunken border still shows
  // its whole strip.
  const float us[4] = {s.uv.XMin(), s.uv.XMin() + s.border[0] / tw, s.uv.XMax() - s.border[2] / tw, s.uv.XMax()};
  const float vs[4] = {s.uv.YMin(), s.uv.YMin() + s.border[1] / th, s.uv.YMax() - s.border[3] / th, s.uv.YMax()};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      // Skips empty columns and rows, such as those of a zero border.
      if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
      Quad(list, at, xs[x], ys[y], xs[x + 1], ys[y + 1], Rect(us[x], vs[y], us[x + 1] - us[x], vs[y + 1] - vs[y]), c);
    }
  }
}

void Image::PopulateRadial(DrawList& list, const UiPlacement& at, const Rect& r, const Rect& uv, Color c) {
  // A fan from the centre: the sweep's edge points on the rectangle's
  // boundary every 45 degrees, and the last one at the sweep's end.
  const Vector2 centre = r.Center();
  const float hw = r.width * 0.5f, hh = r.height * 0.5f;
  // Follows a ray from the centre, 0 degrees up and 90 right, to the nearer of the sides it meets.
  // At 90 degrees the cosine is almost 0, so 1e30 stands in for the vertical distance and t is hw.
  auto edge = [&](float degrees) {
    const float a = degrees * 3.14159265f / 180.0f;
    const float dx = std::sin(a), dy = std::cos(a);
    const float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f, std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
    return Vector2{centre.x + dx * t, centre.y + dy * t};
  };
  auto vertex = [&](Vector2 p) {
    DrawVertex v;
    v.color = c;
    v.normal = {0.0f, 0.0f, -1.0f};
    v.position = at.At(p.x, p.y);
    v.uv = {uv.x + (p.x - r.x) / r.width * uv.width, uv.y + (p.y - r.y) / r.height * uv.height};
    list.AddVertex(v);
  };
  const float sweep = fillAmount_ * 360.0f;
  const std::uint32_t base = list.BaseVertex();
  vertex(centre);
  vertex(edge(0.0f));
  std::uint32_t count = 1;
  // The end point is added after the loop, hence the strict comparison. A fill of 0.25 sweeps 90
  // degrees: points at 0, 45 and 90 make the triangles (base, base + 1, base + 2) and (base, base
  // + 2, base + 3).
  for (float d = 45.0f; d < sweep; d += 45.0f) {
    vertex(edge(d));
    ++count;
    list.AddTriangle(base, base + count - 1, base + count);
  }
  vertex(edge(sweep));
  ++count;
  list.AddTriangle(base, base + count - 1, base + count);
}

}  // namespace Engine
