#include "sdk/wire/TextEncoding.h"

#include <cstring>

namespace Velk::Wire {

namespace {

uint8_t Byte(std::string_view text, std::size_t at) { return static_cast<uint8_t>(text[at]); }

bool IsContinuation(uint8_t b) { return (b & 0xC0u) == 0x80u; }

// Texts on the wire are mostly ASCII: eight bytes below 0x80 are eight
// characters of their own, found with one test of their high bits. The end
// of the run of such whole words from `at` (`at` itself when there is none).
std::size_t AsciiWordsEnd(std::string_view text, std::size_t at) {
  constexpr uint64_t kHighBits = 0x8080808080808080ull;
  while (at + 8 <= text.size()) {
    uint64_t word;
    std::memcpy(&word, text.data() + at, sizeof word);
    if ((word & kHighBits) != 0) break;
    at += 8;
  }
  return at;
}

}  // namespace

// The well-formed sequences (Unicode, table "Well-Formed UTF-8 Byte
// Sequences"): the lead byte fixes the length and the range of the second
// byte; every later byte is 80..BF. Decoding stops at the first byte that
// does not fit, and the bytes taken up to there are one ill-formed
// subsequence (at least the lead byte).
Utf8Step DecodeUtf8At(std::string_view text, std::size_t at) {
  const uint8_t lead = Byte(text, at);
  if (lead < 0x80u) return {lead, 1, true, false};
  int length = 0;
  uint8_t low = 0x80u, high = 0xBFu;
  char32_t value = 0;
  if (lead >= 0xC2u && lead <= 0xDFu) {
    length = 2;
    value = lead & 0x1Fu;
  } else if (lead >= 0xE0u && lead <= 0xEFu) {
    length = 3;
    value = lead & 0x0Fu;
    if (lead == 0xE0u) low = 0xA0u;   // no overlong form
    if (lead == 0xEDu) high = 0x9Fu;  // no surrogate
  } else if (lead >= 0xF0u && lead <= 0xF4u) {
    length = 4;
    value = lead & 0x07u;
    if (lead == 0xF0u) low = 0x90u;   // no overlong form
    if (lead == 0xF4u) high = 0x8Fu;  // nothing beyond U+10FFFF
  } else {
    return {kReplacementCharacter, 1, false, false};
  }
  std::size_t taken = 1;
  for (int i = 1; i < length; ++i) {
    if (at + taken >= text.size()) {
      return {kReplacementCharacter, static_cast<uint8_t>(taken), false, true};
    }
    const uint8_t b = Byte(text, at + taken);
    const bool fits = i == 1 ? (b >= low && b <= high) : IsContinuation(b);
    if (!fits) return {kReplacementCharacter, static_cast<uint8_t>(taken), false, false};
    value = (value << 6) | (b & 0x3Fu);
    ++taken;
  }
  return {value, static_cast<uint8_t>(taken), true, false};
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c > 0x10FFFFu || (c >= 0xD800u && c <= 0xDFFFu)) c = kReplacementCharacter;
  if (c < 0x80u) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800u) {
    out.push_back(static_cast<char>(0xC0u | (c >> 6)));
    out.push_back(static_cast<char>(0x80u | (c & 0x3Fu)));
  } else if (c < 0x10000u) {
    out.push_back(static_cast<char>(0xE0u | (c >> 12)));
    out.push_back(static_cast<char>(0x80u | ((c >> 6) & 0x3Fu)));
    out.push_back(static_cast<char>(0x80u | (c & 0x3Fu)));
  } else {
    out.push_back(static_cast<char>(0xF0u | (c >> 18)));
    out.push_back(static_cast<char>(0x80u | ((c >> 12) & 0x3Fu)));
    out.push_back(static_cast<char>(0x80u | ((c >> 6) & 0x3Fu)));
    out.push_back(static_cast<char>(0x80u | (c & 0x3Fu)));
  }
}

// Runs of ASCII words are well formed, and a single byte below 0x80 needs no
// decoding; any other byte begins a sequence that DecodeUtf8At judges.
bool IsValidUtf8(std::string_view text) {
  const std::size_t size = text.size();
  std::size_t at = 0;
  while (at < size) {
    at = AsciiWordsEnd(text, at);
    if (at >= size) break;
    if (Byte(text, at) < 0x80u) {
      ++at;
      continue;
    }
    const Utf8Step step = DecodeUtf8At(text, at);
    if (!step.wellFormed) return false;
    at += step.length;
  }
  return true;
}

std::string ToValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Step step = DecodeUtf8At(text, at);
    if (!step.wellFormed) {
      AppendUtf8(out, kReplacementCharacter);
    } else {
      out.append(text.substr(at, step.length));
    }
    at += step.length;
  }
  return out;
}

namespace {

// The UTF-16 code units of the text, one call of put per unit, in order.
// A run of ASCII words gives units of the same values; any other byte goes
// through DecodeUtf8At. Both ways give the same units, since an ASCII byte is
// always a character of its own.
template <typename PutUnit>
void ForEachUtf16Unit(std::string_view text, PutUnit&& put) {
  const std::size_t size = text.size();
  std::size_t at = 0;
  while (at < size) {
    for (const std::size_t end = AsciiWordsEnd(text, at); at < end; ++at) put(static_cast<char16_t>(Byte(text, at)));
    if (at >= size) break;
    if (Byte(text, at) < 0x80u) {
      put(static_cast<char16_t>(Byte(text, at)));
      ++at;
      continue;
    }
    const Utf8Step step = DecodeUtf8At(text, at);
    const char32_t c = step.codePoint;
    if (c < 0x10000u) {
      put(static_cast<char16_t>(c));
    } else {
      const char32_t v = c - 0x10000u;
      put(static_cast<char16_t>(0xD800u + (v >> 10)));
      put(static_cast<char16_t>(0xDC00u + (v & 0x3FFu)));
    }
    at += step.length;
  }
}

}  // namespace

// A text of n bytes has at most n units: a sequence of 1 to 3 bytes or an
// ill-formed subsequence gives one unit, a sequence of 4 bytes two. So the
// output is sized once for n units and cut to what was written.
std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out(text.size(), u'\0');
  char16_t* next = out.data();
  ForEachUtf16Unit(text, [&next](char16_t unit) { *next++ = unit; });
  out.resize(static_cast<std::size_t>(next - out.data()));
  return out;
}

std::string Utf8ToUtf16LittleEndianBytes(std::string_view text) {
  std::string out(2 * text.size(), '\0');
  char* next = out.data();
  ForEachUtf16Unit(text, [&next](char16_t unit) {
    *next++ = static_cast<char>(unit & 0xFFu);
    *next++ = static_cast<char>(unit >> 8);
  });
  out.resize(static_cast<std::size_t>(next - out.data()));
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i];
    if (unit >= 0xD800u && unit <= 0xDBFFu && i + 1 < text.size() && text[i + 1] >= 0xDC00u &&
        text[i + 1] <= 0xDFFFu) {
      const char32_t c = 0x10000u + ((static_cast<char32_t>(unit) - 0xD800u) << 10) +
                         (static_cast<char32_t>(text[i + 1]) - 0xDC00u);
      AppendUtf8(out, c);
      ++i;
    } else {
      AppendUtf8(out, unit);  // an unpaired surrogate gives U+FFFD
    }
  }
  return out;
}

std::size_t Utf16Length(std::string_view text) {
  std::size_t units = 0;
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Step step = DecodeUtf8At(text, at);
    units += step.codePoint >= 0x10000u ? 2 : 1;
    at += step.length;
  }
  return units;
}

std::size_t Utf8PrefixBytes(std::string_view text, std::size_t units) {
  std::size_t at = 0;
  std::size_t counted = 0;
  while (at < text.size()) {
    const Utf8Step step = DecodeUtf8At(text, at);
    const std::size_t width = step.codePoint >= 0x10000u ? 2 : 1;
    if (counted + width > units) break;
    counted += width;
    at += step.length;
  }
  return at;
}

std::string Utf16ToLittleEndianBytes(std::u16string_view text) {
  std::string bytes(2 * text.size(), '\0');
  for (std::size_t i = 0; i < text.size(); ++i) {
    bytes[2 * i] = static_cast<char>(text[i] & 0xFFu);
    bytes[2 * i + 1] = static_cast<char>(text[i] >> 8);
  }
  return bytes;
}

std::u16string Utf16FromLittleEndianBytes(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size() / 2 + 1);
  std::size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    text.push_back(static_cast<char16_t>(Byte(bytes, i) | (Byte(bytes, i + 1) << 8)));
  }
  if (i < bytes.size()) text.push_back(static_cast<char16_t>(kReplacementCharacter));
  return text;
}

}  // namespace Velk::Wire
