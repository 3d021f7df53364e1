#pragma once
// GlyphAtlas: the rendered characters of a font, packed into one texture
// that every label shares, so neighbouring labels draw as one batch.
//
// A character is rendered at a pixel size the first time it is asked for
// and kept; later look-ups find it without allocating. Glyphs are packed
// left to right in shelves of the tallest glyph so far, one texel apart.
// When the texture is full, a glyph that does not fit draws as empty space
// (one warning). The texture holds white with the glyph's coverage as alpha;
// the label's colour tints it.
//
// Shared() is the game's font: DejaVu Sans, then WenQuanYi Micro Hei for the
// Chinese texts, from Debian's font packages.

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Rect.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"

namespace Engine {

struct Glyph {
  bool found = false;  // the font has the character
  Rect uv;             // in the texture, 0..1, bottom-up
  int width = 0;
  int height = 0;
  int left = 0;
  int top = 0;
  float advance = 0.0f;
};

class GlyphAtlas {
 public:
  static constexpr int SIZE = 1024;
  static constexpr const char* LATIN_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* CHINESE_FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc";

  explicit GlyphAtlas(const std::vector<std::string>& facePaths, int size = SIZE);
  static GlyphAtlas& Shared();

  const Glyph& Get(char32_t code, int pixelSize);
  float Ascender(int pixelSize) const { return font_.Ascender(pixelSize); }
  float LineHeight(int pixelSize) const { return font_.LineHeight(pixelSize); }
  const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
  Font& GetFont() { return font_; }
  std::size_t GlyphCount() const { return glyphs_.size(); }

 private:
  Font font_;
  std::shared_ptr<Texture> texture_;
  std::unordered_map<std::uint64_t, Glyph> glyphs_;
  Font::Bitmap scratch_;
  int size_;
  int penX_ = 1, penY_ = 1, shelfHeight_ = 0;
  bool warnedFull_ = false;
};

}  // namespace Engine
