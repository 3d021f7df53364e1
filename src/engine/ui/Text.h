#pragma once
// Text: a label drawn from the shared glyph atlas.
//
// The text is UTF-8, with rich-text colour and size tags when RichTextOn()
// (see RichText). Lines break at '\n' and, when wrapping is on, before a
// word (or a CJK character) that would pass the rectangle's width; a word
// longer than the width breaks where it must. The lines are placed in the
// rectangle by the alignment, each line's height the font's line height at
// the largest size on it times the line spacing.
//
// Glyphs are rendered at the label's size times the pixels per canvas unit,
// so text stays sharp at any canvas scale, and placed on whole pixels while
// the element is not turned.
//
// A label whose text changes every frame allocates nothing once its
// glyphs are in the atlas and its buffers have grown to the longest text
// (SetText copies into the label's own string; SetNumber formats into it).

#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

namespace Engine {

class GlyphAtlas;

class Text : public Graphic {
 public:
  enum class Alignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

  Text();

  const std::string& GetText() const { return text_; }
  void SetText(std::string_view text) { text_.assign(text.data(), text.size()); }
  // The number in one of NumberFormat's formats.
  void SetNumber(double value, std::string_view format);
  int FontSize() const { return fontSize_; }
  void SetFontSize(int size) { fontSize_ = size < 1 ? 1 : size; }
  Alignment GetAlignment() const { return alignment_; }
  void SetAlignment(Alignment alignment) { alignment_ = alignment; }
  bool Wrapping() const { return wrap_; }
  void SetWrapping(bool wrap) { wrap_ = wrap; }
  bool RichTextOn() const { return rich_; }
  void SetRichText(bool rich) { rich_ = rich; }
  float LineSpacing() const { return lineSpacing_; }
  void SetLineSpacing(float spacing) { lineSpacing_ = spacing; }
  void SetAtlas(GlyphAtlas& atlas);

  // The characters as parsed at the last layout, and its lines.
  const std::vector<StyledChar>& Characters() const { return chars_; }
  int LineCount() const { return static_cast<int>(lines_.size()); }
  // The width of the widest line at the last layout, in canvas units.
  float LaidOutWidth() const;
  // Parses and breaks the text at a number of pixels per canvas unit (the
  // canvas does this before drawing).
  void Layout(float pixelScale);

  void Populate(DrawList& list, const UiPlacement& at) override;

 private:
  struct Line {
    std::size_t begin = 0, end = 0;
    float width = 0.0f;
    float ascent = 0.0f;
    float height = 0.0f;
  };
  int PixelSize(const StyledChar& c, float pixelScale) const;
  float Advance(const StyledChar& c, float pixelScale);
  void CloseLine(std::size_t end, float pixelScale);

  std::string text_;
  int fontSize_ = 14;
  Alignment alignment_ = Alignment::UpperLeft;
  bool wrap_ = true;
  bool rich_ = true;
  float lineSpacing_ = 1.0f;
  GlyphAtlas* atlas_ = nullptr;
  std::vector<StyledChar> chars_;
  std::vector<Line> lines_;
  std::vector<float> advances_;
};

}  // namespace Engine
