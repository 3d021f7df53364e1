/*
 * Turns colour text into float channels, with TryParse doing all the checking and Parse turning
 * its failure into an exception.
 */
#include "engine/ui/HtmlColor.h"

#include <string>

#include "fixedmath/Exceptions.h"

namespace Engine {

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

bool HtmlColor::TryParse(std::string_view text, Color& color) {
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#') return false;
  // Alpha stays at 1 for the seven-character form, whose loop fills only the first three channels.
  float channels[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  for (std::size_t i = 0; i * 2 + 1 < text.size(); ++i) {
    const int hi = HexDigit(text[1 + i * 2]), lo = HexDigit(text[2 + i * 2]);
    if (hi < 0 || lo < 0) return false;
    // "80" gives 8 * 16 + 0 = 128, and 128 / 255 is about 0.502.
    channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
  }
  color = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

Color HtmlColor::Parse(std::string_view text) {
  Color c;
  if (!TryParse(text, c)) {
    throw Orvane::FormatException("The colour text \"" + std::string(text) + "\" is not of the form #rrggbb.");
  }
  return c;
}

}  // namespace Engine
