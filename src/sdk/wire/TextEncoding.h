#pragma once
// TextEncoding: the conversions between UTF-8 and UTF-16 that the SDK's wire
// formats need, as pure functions.
//
// Texts are UTF-8 std::string throughout the SDK. The platform counts the
// length of a socket message in UTF-16 code units and takes POST bodies as
// UTF-16LE bytes, so both directions and the UTF-16 length are needed.
//
// Invalid input never fails: every maximal ill-formed subsequence of UTF-8
// (a lone continuation byte, a truncated sequence, an overlong form, an
// encoded surrogate, anything beyond U+10FFFF) becomes one U+FFFD, the
// practice the Unicode standard recommends, so that a decoder that reads the
// text in pieces (Utf8StreamDecoder) gives the same characters as one that
// reads it whole. On the UTF-16 side an unpaired surrogate becomes U+FFFD.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Velk::Wire {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// One step of UTF-8 decoding at a byte offset.
struct Utf8Step {
  char32_t codePoint;  // U+FFFD for an ill-formed sequence
  uint8_t length;      // bytes taken, 1 to 4
  bool wellFormed;     // false for an ill-formed sequence
  // The bytes from the offset to the end of the text are a valid beginning
  // of a sequence that the text ends too early to finish (codePoint is then
  // U+FFFD and length the bytes present).
  bool incomplete;
};

// Decodes the character at `at` (which must be below text.size()).
Utf8Step DecodeUtf8At(std::string_view text, std::size_t at);

// Appends the UTF-8 form of a code point; a surrogate or a value beyond
// U+10FFFF is appended as U+FFFD.
void AppendUtf8(std::string& out, char32_t codePoint);

// Whether the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

// The text with every ill-formed subsequence replaced by U+FFFD.
std::string ToValidUtf8(std::string_view text);

// UTF-16 code units of the text (surrogate pairs beyond the Basic
// Multilingual Plane), and back.
std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

// Utf8ToUtf16(text).size(), without building the UTF-16 text.
std::size_t Utf16Length(std::string_view text);

// The byte length of the longest beginning of a well-formed UTF-8 text that
// holds at most `units` UTF-16 code units (a character of two units that
// does not fit whole is left out). Texts of wire frames are split with it.
std::size_t Utf8PrefixBytes(std::string_view text, std::size_t units);

// The code units as little-endian byte pairs, no byte-order mark, and back
// (an odd last byte reads as the unit U+FFFD).
std::string Utf16ToLittleEndianBytes(std::u16string_view text);
std::u16string Utf16FromLittleEndianBytes(std::string_view bytes);

// Utf16ToLittleEndianBytes(Utf8ToUtf16(text)) in one pass, without the
// UTF-16 text between: the bytes of a POST body.
std::string Utf8ToUtf16LittleEndianBytes(std::string_view text);

}  // namespace Velk::Wire
