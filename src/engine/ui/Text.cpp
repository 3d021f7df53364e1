/*
 * Breaks styled characters into lines and emits a quad for each glyph that has pixels. Populate
 * runs Layout, which parses the text, fills advances_ in step with chars_, and cuts lines_ through
 * CloseLine; it then walks those lines to place the glyphs. Glyphs are looked up at device pixel
 * size, while widths, heights and positions are kept in canvas units, so metrics are divided by
 * the pixel scale. The three buffers are cleared and refilled on each layout, keeping their
 * storage.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DrawList.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Shadow.h"

namespace Engine {

namespace {
// Characters a line may break before without a space: the CJK blocks.
bool BreaksAnywhere(char32_t c) { return c >= 0x2E80 && c <= 0xFFEF; }
}  // namespace

Text::Text() {
  color_ = {0.196f, 0.196f, 0.196f, 1.0f};
  chars_.reserve(64);
  lines_.reserve(4);
  advances_.reserve(64);
}

void Text::SetNumber(double value, std::string_view format) { NumberFormat::Format(value, format, text_); }

void Text::SetAtlas(GlyphAtlas& atlas) {
  atlas_ = &atlas;
  // The material must follow the atlas, because glyph UVs refer to that atlas's texture.
  material_.texture = atlas.GetTexture();
}

int Text::PixelSize(const StyledChar& c, float pixelScale) const {
  return std::max(1, static_cast<int>(std::lround(static_cast<float>(c.size) * pixelScale)));
}

float Text::Advance(const StyledChar& c, float pixelScale) {
  if (c.code == U'\n') return 0.0f;
  // A size of 14 at scale 1.5 is looked up at 21 pixels; an advance of 12 pixels then counts as 8
  // canvas units.
  return atlas_->Get(c.code, PixelSize(c, pixelScale)).advance / pixelScale;
}

float Text::LaidOutWidth() const {
  float w = 0.0f;
  for (const Line& l : lines_) w = std::max(w, l.width);
  return w;
}

// Lines are chained: each starts where the last one ended, less one break character. For "ab\ncd"
// the first line is 0 to 2; the next finds '\n' at 2 and starts at 3. advances_ must already be
// filled.
void Text::CloseLine(std::size_t end, float pixelScale) {
  Line line;
  line.begin = lines_.empty() ? 0 : lines_.back().end;
  // A line ended by a break leaves the break character out of the next.
  if (!lines_.empty() && line.begin < chars_.size() && (chars_[line.begin].code == U'\n' || chars_[line.begin].code == U' ')) {
    ++line.begin;
  }
  line.end = std::max(end, line.begin);
  int largest = fontSize_;
  bool any = false;
  for (std::size_t i = line.begin; i < line.end; ++i) {
    if (chars_[i].code == U'\n') continue;
    line.width += advances_[i];
    // The first character's size replaces the label's default, so a line wholly in a smaller size
    // gets a smaller height. An empty line keeps the font size.
    largest = any ? std::max(largest, chars_[i].size) : chars_[i].size;
    any = true;
  }
  // Trailing spaces take no width.
  for (std::size_t i = line.end; i > line.begin && chars_[i - 1].code == U' '; --i) line.width -= advances_[i - 1];
  const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(largest) * pixelScale)));
  line.ascent = atlas_->Ascender(px) / pixelScale;
  line.height = atlas_->LineHeight(px) / pixelScale * lineSpacing_;
  lines_.push_back(line);
}

void Text::Layout(float pixelScale) {
  if (atlas_ == nullptr) SetAtlas(GlyphAtlas::Shared());
  if (pixelScale <= 0.0f) pixelScale = 1.0f;
  RichText::Parse(text_, rich_, fontSize_, chars_);
  lines_.clear();
  advances_.clear();
  for (const StyledChar& c : chars_) advances_.push_back(Advance(c, pixelScale));
  const RectTransform* rt = GetRectTransform();
  // Without a rectangle the width is practically unlimited, so only '\n' breaks lines.
  const float width = rt != nullptr ? rt->LaidOutSize().x : 1e30f;
  std::size_t lineStart = 0, lastBreak = 0;
  bool hasBreak = false;
  float run = 0.0f;
  for (std::size_t i = 0; i < chars_.size(); ++i) {
    const char32_t code = chars_[i].code;
    if (code == U'\n') {
      CloseLine(i, pixelScale);
      lineStart = i;
      run = 0.0f;
      hasBreak = false;
      continue;
    }
    if (code == U' ' || BreaksAnywhere(code)) {
      lastBreak = i;
      // A break at the line's very start would not shorten it, so it does not count.
      hasBreak = i > lineStart;
    }
    // Spaces never trigger a wrap and may hang past the edge. The small slack keeps rounding from
    // wrapping text that fits exactly.
    if (wrap_ && code != U' ' && run + advances_[i] > width + 1e-3f && i > lineStart) {
      // Break before the word (at the last space or CJK character), or here.
      const std::size_t at = hasBreak ? lastBreak : i;
      CloseLine(at, pixelScale);
      lineStart = at;
      run = 0.0f;
      // The part carried over is measured again, without the space at the break. With every
      // advance 10 and a width of 60, "aaa bbb" overflows at the last b; the line closes at the
      // space and run restarts at 30 for "bbb".
      for (std::size_t k = lines_.back().end; k <= i; ++k) {
        if (k == lines_.back().end && chars_[k].code == U' ') continue;
        run += advances_[k];
      }
      hasBreak = false;
      continue;
    }
    run += advances_[i];
  }
  // This also runs for empty text, so a layout yields at least one line.
  CloseLine(chars_.size(), pixelScale);
}

void Text::Populate(DrawList& list, const UiPlacement& at) {
  const RectTransform* rt = GetRectTransform();
  if (rt == nullptr) return;
  const float ps = at.pixelScale > 0.0f ? at.pixelScale : 1.0f;
  Layout(ps);
  const Rect r = rt->LaidOutRect();
  float total = 0.0f;
  for (const Line& l : lines_) total += l.height;
  // The enum lists three columns per row: MiddleRight is 5, giving column 2 and row 1.
  const int column = static_cast<int>(alignment_) % 3, row = static_cast<int>(alignment_) / 3;
  float top = r.YMax();
  if (row == 1) top = r.Center().y + total * 0.5f;
  if (row == 2) top = r.YMin() + total;
  // Whole pixels while the element's axes are the screen's.
  const bool upright = at.axisX.y == 0.0f && at.axisY.x == 0.0f;
  // Positions are rounded in screen pixels and converted back. With an origin of 100.3, x = 2 and
  // ps = 1.5, 103.3 rounds to 103 and x becomes 1.8.
  auto snapX = [&](float x) { return upright ? (std::round(at.origin.x + x * ps) - at.origin.x) / ps : x; };
  auto snapY = [&](float y) { return upright ? (std::round(at.origin.y + y * ps) - at.origin.y) / ps : y; };

  const Shadow* shadow = GetComponent<Shadow>();
  const bool withShadow = shadow != nullptr && shadow->Enabled();
  list.BeginStream(material_, at.order);
  // Pass 0 draws the whole shadow before pass 1 draws the text, so no shadow covers a neighbouring
  // glyph. shadow is dereferenced in pass 0 alone, which is skipped when it is null.
  for (int pass = withShadow ? 0 : 1; pass < 2; ++pass) {
    const Vector2 offset = pass == 0 ? shadow->EffectDistance() : Vector2::Zero();
    float y = top;
    for (const Line& line : lines_) {
      float x = r.XMin();
      if (column == 1) x = r.Center().x - line.width * 0.5f;
      if (column == 2) x = r.XMax() - line.width;
      // The offset is added after snapping, so the shadow keeps its exact distance from the text.
      const float baseline = snapY(y - line.ascent) + offset.y;
      x = snapX(x) + offset.x;
      for (std::size_t i = line.begin; i < line.end; ++i) {
        const StyledChar& c = chars_[i];
        if (c.code == U'\n') continue;
        // The same pixel size as in Layout keeps the drawn advances equal to the measured ones.
        const Glyph& g = atlas_->Get(c.code, PixelSize(c, ps));
        // A glyph with no pixels draws nothing but still moves x on below.
        if (g.width > 0) {
          Color tint = c.colored ? c.color : color_;
          if (pass == 0) tint = {shadow->EffectColor().r, shadow->EffectColor().g, shadow->EffectColor().b, shadow->EffectColor().a * (c.colored ? c.color.a : color_.a)};
          const float x0 = x + static_cast<float>(g.left) / ps, y1 = baseline + static_cast<float>(g.top) / ps;
          Quad(list, at, x0, y1 - static_cast<float>(g.height) / ps, x0 + static_cast<float>(g.width) / ps, y1, g.uv, Tinted(tint, at));
        }
        x += g.advance / ps;
      }
      y -= line.height;
    }
  }
}

}  // namespace Engine
