/*
 * Decodes UTF-8 and applies the tags in a single pass, giving one StyledChar per visible
 * character. Parse keeps two fixed-size stacks, one of colours and one of sizes, whose tops style
 * the next character. Because the stacks are separate, colour and size tags may close in either
 * order.
 */
#include "engine/ui/RichText.h"

#include "engine/ui/HtmlColor.h"

namespace Engine {

// The caller must ensure i < text.size(), since the lead byte is read unchecked.
char32_t RichText::NextCodePoint(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80u) return lead;
  int extra = 0;
  char32_t code = 0;
  if ((lead & 0xE0u) == 0xC0u) {
    extra = 1;
    code = lead & 0x1Fu;
  } else if ((lead & 0xF0u) == 0xE0u) {
    extra = 2;
    code = lead & 0x0Fu;
  } else if ((lead & 0xF8u) == 0xF0u) {
    extra = 3;
    code = lead & 0x07u;
  } else {
    return U'\uFFFD';
  }
  for (int k = 0; k < extra; ++k) {
    // On a missing continuation byte, i stays on the offending byte, which is then decoded afresh:
    // E2 82 41 gives U+FFFD and then 'A'.
    if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0u) != 0x80u) return U'\uFFFD';
    code = (code << 6) | (static_cast<unsigned char>(text[i++]) & 0x3Fu);
  }
  return code;
}

namespace {

bool ParseSize(std::string_view digits, int& size) {
  // Four digits at most keeps n at 9999 or below, so the sum cannot overflow.
  if (digits.empty() || digits.size() > 4) return false;
  int n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  size = n;
  return n > 0;
}

}  // namespace

void RichText::Parse(std::string_view text, bool rich, int fontSize, std::vector<StyledChar>& out) {
  out.clear();
  Color colors[MAX_DEPTH];
  int sizes[MAX_DEPTH];
  int colorDepth = 0, sizeDepth = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    if (rich && text[i] == '<') {
      const std::size_t close = text.find('>', i);
      if (close != std::string_view::npos) {
        const std::string_view tag = text.substr(i + 1, close - i - 1);
        bool taken = true;
        Color c;
        int size = 0;
        if (tag.substr(0, 6) == "color=" && colorDepth < MAX_DEPTH && HtmlColor::TryParse(tag.substr(6), c)) {
          colors[colorDepth++] = c;
        } else if (tag == "/color" && colorDepth > 0) {
          --colorDepth;
        } else if (tag.substr(0, 5) == "size=" && sizeDepth < MAX_DEPTH && ParseSize(tag.substr(5), size)) {
          sizes[sizeDepth++] = size;
        } else if (tag == "/size" && sizeDepth > 0) {
          --sizeDepth;
        } else if (tag != "b" && tag != "/b" && tag != "i" && tag != "/i") {
          // An unaccepted tag falls through to the plain path: its '<' is emitted, and the rest
          // follows character by character.
          taken = false;
        }
        if (taken) {
          i = close + 1;
          continue;
        }
      }
    }
    StyledChar ch;
    ch.code = NextCodePoint(text, i);
    ch.colored = colorDepth > 0;
    if (ch.colored) ch.color = colors[colorDepth - 1];
    ch.size = sizeDepth > 0 ? sizes[sizeDepth - 1] : fontSize;
    out.push_back(ch);
  }
}

}  // namespace Engine
