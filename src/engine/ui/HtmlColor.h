#pragma once
// HtmlColor: colours written as text, "#rrggbb" (opaque) or "#rrggbbaa",
// two hexadecimal digits a channel, either case.

#include <string_view>

#include "engine/Color.h"

namespace Engine {

class HtmlColor {
 public:
  HtmlColor() = delete;
  // False (and color untouched) for any other text.
  static bool TryParse(std::string_view text, Color& color);
  // FormatException naming the text when it is malformed.
  static Color Parse(std::string_view text);
};

}  // namespace Engine
