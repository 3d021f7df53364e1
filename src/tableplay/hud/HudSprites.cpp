/*
 * Paints the HUD's sprites into one texture at run time instead of loading pictures. On the first
 * call Atlas makes a clear texture, asks Packer for a place for each sprite, draws a ball, the tip
 * panel or a line of text there, and records the rectangle under the sprite's name. Text goes
 * through two steps: RenderLine turns it into a coverage bitmap, and StampText colours that bitmap
 * onto the texture. Rows count upward from the bottom throughout, and colours are kept
 * unmultiplied by their alpha.
 */
#include "tableplay/hud/HudSprites.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/Color.h"
#include "engine/Rect.h"
#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/GlyphAtlas.h"
#include "engine/ui/RichText.h"
#include "tableplay/view/BallPalette.h"

namespace Orvane::PoolControl {

namespace {

using Engine::Color;
using Engine::Texture;

// Places sprites left to right in shelves, a clear texel between them, so
// that filtering at a sprite's edge never reads a neighbour.
class Packer {
 public:
  // The pen starts at 1 and moves on by the sprite's size plus 2, so two texels separate
  // neighbours and one stays free at the border. Only the width is tested when a shelf is full, so
  // the texture must be tall enough for the shelves its sprites need.
  explicit Packer(int size) : size_(size) {}
  // The bottom-left corner of a w x h place.
  void Place(int w, int h, int& x, int& y) {
    if (penX_ + w + 1 > size_) {
      penX_ = 1;
      penY_ += shelf_ + 2;
      shelf_ = 0;
    }
    x = penX_;
    y = penY_;
    penX_ += w + 2;
    shelf_ = std::max(shelf_, h);
  }

 private:
  int size_;
  int penX_ = 1, penY_ = 1, shelf_ = 0;
};

// Source-over of c with coverage a onto the texel.
void Blend(Texture& t, int x, int y, Color c, float a) {
  if (a <= 0.0f) return;
  const Color d = t.GetPixel(x, y);
  // Dividing by the resulting alpha keeps the colour unmultiplied. Half coverage on a clear texel
  // gives alpha 0.5 and the source colour at full strength, so the clear texel's own colour does
  // not bleed into soft edges.
  const float outA = a + d.a * (1.0f - a);
  if (outA <= 0.0f) return;
  auto mix = [&](float s, float dst) { return (s * a + dst * d.a * (1.0f - a)) / outA; };
  t.SetPixel(x, y, {mix(c.r, d.r), mix(c.g, d.g), mix(c.b, d.b), outA});
}

// Coverage of a disc of radius r around (cx, cy) at texel (x, y), antialiased
// over one texel.
float Disc(int x, int y, float cx, float cy, float r) {
  const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
  // Measured from the texel's centre: half a texel inside the radius gives 1, exactly on it 0.5,
  // half a texel outside 0.
  return std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
}

// A line of text rendered at pixelSize, as coverage, rows bottom to top.
struct TextBitmap {
  int width = 0, height = 0;
  std::vector<float> coverage;
  float At(int x, int y) const {
    // Reading outside the bitmap gives 0, which StampText relies on when it probes around the text
    // for the rim.
    if (x < 0 || y < 0 || x >= width || y >= height) return 0.0f;
    return coverage[static_cast<std::size_t>(y * width + x)];
  }
};

// Goes over the glyphs twice, first adding up the advances to size the bitmap, then drawing.
// Without a font face the pixel size stands in for the metrics, and sizes are held to at least 1,
// so empty text still gives a valid bitmap.
TextBitmap RenderLine(Engine::Font& font, std::string_view text, int pixelSize) {
  std::vector<char32_t> codes;
  for (std::size_t i = 0; i < text.size();) codes.push_back(Engine::RichText::NextCodePoint(text, i));
  Engine::Font::Bitmap glyph;
  float width = 0.0f;
  for (char32_t c : codes) {
    font.Render(c, pixelSize, glyph);
    width += glyph.advance;
  }
  TextBitmap out;
  const float ascender = font.FaceCount() > 0 ? font.Ascender(pixelSize) : static_cast<float>(pixelSize);
  const float line = font.FaceCount() > 0 ? font.LineHeight(pixelSize) : static_cast<float>(pixelSize);
  out.width = std::max(1, static_cast<int>(std::ceil(width)));
  out.height = std::max(1, static_cast<int>(std::ceil(line)));
  out.coverage.assign(static_cast<std::size_t>(out.width * out.height), 0.0f);
  float pen = 0.0f;
  for (char32_t c : codes) {
    if (font.Render(c, pixelSize, glyph)) {
      const int left = static_cast<int>(std::lround(pen)) + glyph.left;
      const int top = static_cast<int>(std::lround(ascender)) - glyph.top;  // rows down from the top
      for (int row = 0; row < glyph.height; ++row) {
        for (int col = 0; col < glyph.width; ++col) {
          const int x = left + col, yDown = top + row;
          if (x < 0 || x >= out.width || yDown < 0 || yDown >= out.height) continue;
          const float a = static_cast<float>(glyph.coverage[static_cast<std::size_t>(row * glyph.width + col)]) / 255.0f;
          // Glyph rows run down from the top while the bitmap's run up from the bottom, hence the
          // flip. Taking the larger coverage keeps an overlapping neighbour from erasing what is
          // already drawn.
          float& dst = out.coverage[static_cast<std::size_t>((out.height - 1 - yDown) * out.width + x)];
          dst = std::max(dst, a);
        }
      }
    }
    pen += glyph.advance;
  }
  return out;
}

// The text centred at (cx, cy) of the texture in colour c, with a rim of
// rimWidth texels in colour rim (none when 0).
void StampText(Texture& t, const TextBitmap& text, int cx, int cy, Color c, Color rim, int rimWidth) {
  const int ox = cx - text.width / 2, oy = cy - text.height / 2;
  // The rim is the text's shape grown by a disc: each texel takes the strongest coverage within
  // rimWidth of it. It is drawn first, so the letters then cover its inner part.
  if (rimWidth > 0) {
    for (int y = -rimWidth; y < text.height + rimWidth; ++y) {
      for (int x = -rimWidth; x < text.width + rimWidth; ++x) {
        float a = 0.0f;
        for (int dy = -rimWidth; dy <= rimWidth; ++dy) {
          for (int dx = -rimWidth; dx <= rimWidth; ++dx) {
            if (dx * dx + dy * dy <= rimWidth * rimWidth) a = std::max(a, text.At(x + dx, y + dy));
          }
        }
        Blend(t, ox + x, oy + y, rim, a);
      }
    }
  }
  for (int y = 0; y < text.height; ++y) {
    for (int x = 0; x < text.width; ++x) Blend(t, ox + x, oy + y, c, text.At(x, y));
  }
}

// Shades a disc, then adds a white spot and the number. The spot's radius of 0.48 r stays just
// inside a striped ball's coloured band, which reaches 0.5 r either side of the middle; id 0 is
// plain white and gets neither spot nor number.
void DrawBall(Texture& t, Engine::Font& font, int ox, int oy, int id) {
  const int n = HudSprites::BALL_SIZE;
  const float r = static_cast<float>(n) / 2.0f - 1.0f, c = static_cast<float>(n) / 2.0f;
  const Color colour = BallPalette::BallColor(id);
  const bool striped = BallPalette::Striped(id);
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) {
      const float a = Disc(x, y, c, c, r);
      if (a <= 0.0f) continue;
      const float fromCentre = std::fabs(static_cast<float>(y) + 0.5f - c);
      Color fill = (id == 0 || (striped && fromCentre > r * 0.5f)) ? Color::White() : colour;
      // A soft shade toward the lower right, lighter at the upper left.
      const float dx = (static_cast<float>(x) + 0.5f - c) / r, dy = (static_cast<float>(y) + 0.5f - c) / r;
      const float shade = std::clamp(1.0f - 0.18f * (dx - dy + 1.0f), 0.6f, 1.0f);
      fill = {fill.r * shade, fill.g * shade, fill.b * shade, 1.0f};
      Blend(t, ox + x, oy + y, fill, a);
    }
  }
  if (id == 0) return;
  for (int y = 0; y < n; ++y) {
    for (int x = 0; x < n; ++x) Blend(t, ox + x, oy + y, Color::White(), Disc(x, y, c, c, r * 0.48f));
  }
  const TextBitmap number = RenderLine(font, std::to_string(id), n * 2 / 5);
  StampText(t, number, ox + n / 2, oy + n / 2, Color::Black(), Color::Black(), 0);
}

void DrawPanel(Texture& t, int ox, int oy, int w, int h, float radius) {
  const Color fill{0.05f, 0.07f, 0.10f, 0.78f};
  const Color rim{0.85f, 0.72f, 0.30f, 0.95f};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
      // Clamping to the rectangle of corner centres gives one distance rule for corners and sides.
      // With size 96 and radius 24, the texel at (0.5, 0.5) is 33.2 from (24, 24), so inside is
      // about -9.2 and it stays clear; at (0.5, 48.5) inside is 0.5, which is opaque rim.
      const float qx = std::clamp(px, radius, static_cast<float>(w) - radius);
      const float qy = std::clamp(py, radius, static_cast<float>(h) - radius);
      const float d = std::sqrt((px - qx) * (px - qx) + (py - qy) * (py - qy));
      const float inside = (px == qx && py == qy)
                               ? std::min(std::min(px, static_cast<float>(w) - px), std::min(py, static_cast<float>(h) - py))
                               : radius - d;
      const float a = std::clamp(inside + 0.5f, 0.0f, 1.0f);
      const Color c = inside < 3.0f ? rim : fill;
      // Overwrites instead of blending, so the panel's place must be empty.
      t.SetPixel(ox + x, oy + y, {c.r, c.g, c.b, c.a * a});
    }
  }
}

}  // namespace

std::shared_ptr<const Engine::SpriteAtlas> HudSprites::Atlas() {
  // Left to the process's exit, like the toolkit's own atlas.
  static const auto* const atlas = new std::shared_ptr<const Engine::SpriteAtlas>([] {
    auto texture = std::make_shared<Texture>(ATLAS_SIZE, ATLAS_SIZE, Color(1.0f, 1.0f, 1.0f, 0.0f));
    auto a = std::make_shared<Engine::SpriteAtlas>("ingame_hud", texture);
    Engine::Font font({Engine::GlyphAtlas::LATIN_FONT, Engine::GlyphAtlas::CHINESE_FONT});
    Packer packer(ATLAS_SIZE);
    int x = 0, y = 0;
    for (int id = 0; id <= 15; ++id) {
      packer.Place(BALL_SIZE, BALL_SIZE, x, y);
      DrawBall(*texture, font, x, y, id);
      a->Add(BallSprite(id), Engine::Rect(static_cast<float>(x), static_cast<float>(y), BALL_SIZE, BALL_SIZE));
    }
    packer.Place(96, 96, x, y);
    DrawPanel(*texture, x, y, 96, 96, 24.0f);
    // The 30 given for each side is wider than the corner radius of 24, so the rounded corners and
    // the rim lie within those margins.
    a->Add(std::string(TIP_BG), Engine::Rect(static_cast<float>(x), static_cast<float>(y), 96, 96), 30, 30, 30, 30);
    struct TipText {
      std::string_view name;
      std::string_view text;
      Color colour;
    };
    const Color gold{1.0f, 0.86f, 0.25f, 1.0f}, white = Color::White();
    const TipText tips[] = {
        {YOUR_TURN, "你的回合", gold},   {OPPONENTS, "對手回合", white},
        {YOU_WILL, "你將擊打", white},   {SOLID, "全色球", gold},
        {STRIPE, "花色球", gold},        {GAME_START, "比賽開始", gold},
        {GAME_WIN, "勝利", gold},        {GAME_LOSE, "失敗", {0.75f, 0.78f, 0.85f, 1.0f}},
    };
    const Color rim{0.08f, 0.05f, 0.02f, 1.0f};
    constexpr int kRim = 3, kMargin = 6;
    for (const TipText& tip : tips) {
      const TextBitmap text = RenderLine(font, tip.text, 64);
      // Leaves 9 texels on each side: 3 for the rim StampText draws beyond the bitmap and 6 clear.
      // A text 101 wide gets a place 119 wide, and centring on 59 puts its left edge exactly 9 in.
      const int w = text.width + 2 * (kRim + kMargin), h = text.height + 2 * (kRim + kMargin);
      packer.Place(w, h, x, y);
      StampText(*texture, text, x + w / 2, y + h / 2, tip.colour, rim, kRim);
      a->Add(std::string(tip.name), Engine::Rect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)));
    }
    return std::shared_ptr<const Engine::SpriteAtlas>(a);
  }());
  return *atlas;
}

}  // namespace Orvane::PoolControl
