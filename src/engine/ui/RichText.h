#pragma once
// RichText: a label's text split into characters, each with the colour and
// size its tags give it.
//
// Tags: <color=#rrggbb> or <color=#rrggbbaa> ... </color>, <size=N> ...
// </size> (N in pixels), and <b>, </b>, <i>, </i> (taken out; the fonts
// have one weight). Tags nest up to MAX_DEPTH deep. A '<' that does not
// open a well-formed tag, or a closing tag with nothing open, is plain text.
// Without rich text every character is plain. Text is UTF-8; a malformed
// byte reads as U+FFFD.
//
// Parse reuses out's storage: no allocation once it has held as many
// characters.

#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Color.h"

namespace Engine {

struct StyledChar {
  char32_t code = 0;
  // Has a colour tag: then color replaces the label's colour.
  bool colored = false;
  Color color;
  // The size in pixels at the label's reference (its font size unless a tag says).
  int size = 0;
};

class RichText {
 public:
  static constexpr int MAX_DEPTH = 8;
  RichText() = delete;

  static void Parse(std::string_view text, bool rich, int fontSize, std::vector<StyledChar>& out);
  // The next code point of text at i (i moves past it).
  static char32_t NextCodePoint(std::string_view text, std::size_t& i);
};

}  // namespace Engine
