/*
 * Stores named rectangles of one texture and builds a default atlas by painting shapes into a
 * texture in memory. Add converts pixel rectangles to texture fractions and keeps names unique;
 * Find and Has scan the list in order. Generic paints each shape with DrawRounded, which takes
 * opacity and rim distance from RoundedCoverage, then registers the painted area through Add.
 */
#include "engine/ui/SpriteAtlas.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace Engine {

SpriteAtlas::SpriteAtlas(std::string name, std::shared_ptr<Texture> texture) : name_(std::move(name)), texture_(std::move(texture)) {}

void SpriteAtlas::Add(std::string name, Rect pixels, float left, float bottom, float right, float top) {
  Sprite s;
  s.name = std::move(name);
  s.texture = texture_;
  s.pixels = pixels;
  // The texture must exist and have a non-zero size, as its dimensions are read and divided by
  // here.
  const float w = static_cast<float>(texture_->Width()), h = static_cast<float>(texture_->Height());
  s.uv = Rect(pixels.x / w, pixels.y / h, pixels.width / w, pixels.height / h);
  s.border[0] = left;
  s.border[1] = bottom;
  s.border[2] = right;
  s.border[3] = top;
  for (Sprite& existing : sprites_) {
    if (existing.name == s.name) {
      // Replacing in place means a pointer from an earlier Find now shows the new sprite.
      existing = std::move(s);
      return;
    }
  }
  // Growing the vector can move its elements, so a pointer from Find must not be kept across the
  // Add of a new name.
  sprites_.push_back(std::move(s));
}

bool SpriteAtlas::Has(std::string_view name) const {
  return std::any_of(sprites_.begin(), sprites_.end(), [name](const Sprite& s) { return s.name == name; });
}

const Sprite* SpriteAtlas::Find(std::string_view name) const {
  for (const Sprite& s : sprites_) {
    if (s.name == name) return &s;
  }
  Log::Warning("The sprite atlas \"" + name_ + "\" has no sprite \"" + std::string(name) + "\".");
  return nullptr;
}

namespace {

// Coverage of a rounded rectangle w x h with corner radius r at texel (x, y),
// antialiased over one texel; and the distance inward from its edge.
float RoundedCoverage(int x, int y, int w, int h, float r, float& inward) {
  const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
  // This is the nearest point of the rectangle shrunk by r on each side. It needs 2r to be no more
  // than w or h, or the clamp bounds would cross.
  const float cx = std::clamp(px, r, static_cast<float>(w) - r), cy = std::clamp(py, r, static_cast<float>(h) - r);
  const float dx = px - cx, dy = py - cy;
  const float fromCorner = std::sqrt(dx * dx + dy * dy);
  const float edgeX = std::min(px, static_cast<float>(w) - px), edgeY = std::min(py, static_cast<float>(h) - py);
  // For a 64 x 64 shape with r = 14, texel (0, 0) is about 19.1 from the nearest point (14, 14),
  // so inward is about -5.1 and coverage 0. Texel (0, 32) is 13.5 away, so inward is 0.5 and
  // coverage 1. Inside the shrunk rectangle both offsets are zero and the distance to the nearest
  // side is used.
  inward = (dx != 0.0f || dy != 0.0f) ? r - fromCorner : std::min(edgeX, edgeY);
  return std::clamp(inward + 0.5f, 0.0f, 1.0f);
}

void DrawRounded(Texture& t, int ox, int oy, int w, int h, float r, Color top, Color bottom, Color rim, float rimWidth) {
  for (int y = 0; y < h; ++y) {
    // Row 0 is the bottom, so f runs from the bottom colour to the top one; the max avoids
    // dividing by zero for a single row.
    const float f = static_cast<float>(y) / static_cast<float>(std::max(1, h - 1));
    const Color fill{bottom.r + (top.r - bottom.r) * f, bottom.g + (top.g - bottom.g) * f, bottom.b + (top.b - bottom.b) * f, 1.0f};
    for (int x = 0; x < w; ++x) {
      float inward = 0.0f;
      const float a = RoundedCoverage(x, y, w, h, r, inward);
      const Color c = inward < rimWidth ? rim : fill;
      // Colour is not multiplied by alpha, so clear texels outside the corners still carry the rim
      // colour.
      t.SetPixel(ox + x, oy + y, {c.r, c.g, c.b, a});
    }
  }
}

}  // namespace

std::shared_ptr<const SpriteAtlas> SpriteAtlas::Generic() {
  // Left to the process's exit, like the glyph atlas.
  static const auto* const atlas = new std::shared_ptr<const SpriteAtlas>([] {
    auto texture = std::make_shared<Texture>(256, 128, Color(1.0f, 1.0f, 1.0f, 0.0f));
    auto a = std::make_shared<SpriteAtlas>("generic", texture);
    // Each sprite sits with a clear texel around it, so filtering at its
    // edge reads no neighbour.
    for (int y = 1; y < 9; ++y) {
      for (int x = 1; x < 9; ++x) texture->SetPixel(x, y, Color::White());
    }
    // The sprite is inset one texel within the white 8 x 8 block, so filtering at its edge still
    // reads white.
    a->Add("ui_white", Rect(2, 2, 6, 6));
    DrawRounded(*texture, 12, 1, 64, 64, 14.0f, {0.96f, 0.96f, 0.98f}, {0.86f, 0.87f, 0.90f}, {0.45f, 0.47f, 0.52f}, 2.0f);
    // The 18-pixel border exceeds the 14-pixel radius, keeping the whole corner curve in the
    // unstretched part.
    a->Add("ui_panel", Rect(12, 1, 64, 64), 18, 18, 18, 18);
    DrawRounded(*texture, 80, 1, 64, 40, 12.0f, {1.0f, 1.0f, 1.0f}, {0.80f, 0.82f, 0.86f}, {0.35f, 0.37f, 0.42f}, 2.0f);
    a->Add("ui_button", Rect(80, 1, 64, 40), 16, 16, 16, 16);
    DrawRounded(*texture, 148, 1, 64, 40, 12.0f, {0.70f, 0.72f, 0.76f}, {0.60f, 0.62f, 0.66f}, {0.30f, 0.32f, 0.36f}, 2.0f);
    a->Add("ui_button_pressed", Rect(148, 1, 64, 40), 16, 16, 16, 16);
    // A radius of half the side turns the square into a disc.
    DrawRounded(*texture, 12, 68, 32, 32, 16.0f, Color::White(), Color::White(), Color::White(), 0.0f);
    a->Add("ui_circle", Rect(12, 68, 32, 32));
    DrawRounded(*texture, 48, 68, 64, 16, 8.0f, Color::White(), Color::White(), Color::White(), 0.0f);
    a->Add("ui_bar", Rect(48, 68, 64, 16), 8, 8, 8, 8);
    return std::shared_ptr<const SpriteAtlas>(a);
  }());
  return *atlas;
}

}  // namespace Engine
