/*
 * Answers glyph requests from a map and, on a miss, renders the character, packs it at the pen
 * position and stores the result. The pen and shelf height move only forward and no glyph is
 * evicted, so space once used stays used.
 */
#include "engine/ui/GlyphAtlas.h"

#include <algorithm>

#include "engine/Log.h"

namespace Engine {

GlyphAtlas::GlyphAtlas(const std::vector<std::string>& facePaths, int size)
    : font_(facePaths), texture_(std::make_shared<Texture>(size, size, Color(1.0f, 1.0f, 1.0f, 0.0f))), size_(size) {
  // Glyphs are drawn at the pixel size they were rendered at: nearest texels.
  texture_->SetSmooth(false);
  glyphs_.reserve(1024);
}

GlyphAtlas& GlyphAtlas::Shared() {
  // Left to the process's exit: its texture must not be released after the
  // renderer's release queue is gone.
  static GlyphAtlas* const atlas = new GlyphAtlas({LATIN_FONT, CHINESE_FONT});
  return *atlas;
}

const Glyph& GlyphAtlas::Get(char32_t code, int pixelSize) {
  // The code sits above 16 bits of size: U+0041 at 24 pixels gives 0x410018. Sizes must stay below
  // 65536 to remain distinct.
  const std::uint64_t key = (static_cast<std::uint64_t>(code) << 16) | static_cast<std::uint64_t>(pixelSize & 0xFFFF);
  const auto found = glyphs_.find(key);
  if (found != glyphs_.end()) return found->second;
  Glyph glyph;
  if (font_.Render(code, pixelSize, scratch_)) {
    glyph.found = true;
    glyph.advance = scratch_.advance;
    glyph.left = scratch_.left;
    glyph.top = scratch_.top;
    const int w = scratch_.width, h = scratch_.height;
    // A blank such as a space has an advance but no pixels, and takes no room.
    if (w > 0 && h > 0) {
      // At size 1024 with the pen at 1000, a glyph 30 wide needs 1031 and opens a new shelf.
      if (penX_ + w + 1 > size_) {
        penX_ = 1;
        penY_ += shelfHeight_ + 1;
        shelfHeight_ = 0;
      }
      if (penY_ + h + 1 > size_ || w + 2 > size_) {
        if (!warnedFull_) Log::Warning("The glyph texture is full; characters not yet drawn are left blank.");
        warnedFull_ = true;
      } else {
        std::vector<std::uint8_t>& px = texture_->MutablePixels();
        // Texture rows run bottom to top; the bitmap's top to bottom.
        for (int y = 0; y < h; ++y) {
          // With size 1024 and penY_ 1, a glyph 20 high fills rows 1022 down to 1003, and its uv
          // starts at 1003 / 1024.
          const int ty = size_ - 1 - (penY_ + y);
          for (int x = 0; x < w; ++x) {
            const std::size_t i = (static_cast<std::size_t>(ty) * static_cast<std::size_t>(size_) + static_cast<std::size_t>(penX_ + x)) * 4u;
            px[i + 3] = scratch_.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)];
          }
        }
        glyph.width = w;
        glyph.height = h;
        const float s = static_cast<float>(size_);
        glyph.uv = Rect(static_cast<float>(penX_) / s, static_cast<float>(size_ - penY_ - h) / s, static_cast<float>(w) / s,
                        static_cast<float>(h) / s);
        penX_ += w + 1;
        shelfHeight_ = std::max(shelfHeight_, h);
      }
    }
  }
  // Missing and unplaced glyphs are stored too, so they are not rendered again. The reference
  // survives later insertions, as unordered_map does not move its elements.
  return glyphs_.emplace(key, glyph).first->second;
}

}  // namespace Engine
