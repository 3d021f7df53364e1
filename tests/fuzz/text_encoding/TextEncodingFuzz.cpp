// The UTF-8 and UTF-16 helpers on any bytes: the repaired text is valid and
// leaves valid text alone, the two directions agree with each other and with
// the UTF-16 length, the one-pass little-endian bytes are the units' bytes,
// the split point never cuts a character, and any bytes read as UTF-16LE
// come back through UTF-8 with one unit per unit.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "sdk/wire/TextEncoding.h"

using namespace Velk::Wire;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string valid = ToValidUtf8(bytes);
  FUZZ_CHECK(IsValidUtf8(valid));
  FUZZ_CHECK(ToValidUtf8(valid) == valid);
  FUZZ_CHECK(IsValidUtf8(bytes) == (valid == bytes));

  const std::u16string units = Utf8ToUtf16(bytes);
  FUZZ_CHECK(Utf16Length(bytes) == units.size());
  FUZZ_CHECK(Utf16Length(valid) == units.size());
  FUZZ_CHECK(Utf16ToUtf8(units) == valid);
  FUZZ_CHECK(Utf16FromLittleEndianBytes(Utf16ToLittleEndianBytes(units)) == units);
  FUZZ_CHECK(Utf8ToUtf16LittleEndianBytes(bytes) == Utf16ToLittleEndianBytes(units));

  // Splitting at every unit count keeps whole characters on both sides.
  const std::size_t n = units.size();
  for (std::size_t count : {std::size_t{0}, n / 3, n / 2, n > 0 ? n - 1 : 0, n, n + 1}) {
    const std::size_t at = Utf8PrefixBytes(valid, count);
    FUZZ_CHECK(at <= valid.size());
    const std::string_view head = std::string_view(valid).substr(0, at);
    FUZZ_CHECK(IsValidUtf8(head) && IsValidUtf8(std::string_view(valid).substr(at)));
    FUZZ_CHECK(Utf16Length(head) <= count);
    FUZZ_CHECK(Utf16Length(head) + 1 >= std::min(count, n));
  }

  // The same bytes as UTF-16LE: an unpaired surrogate becomes one U+FFFD, so
  // the unit count survives the trip through UTF-8.
  const std::u16string wide = Utf16FromLittleEndianBytes(bytes);
  const std::string narrow = Utf16ToUtf8(wide);
  FUZZ_CHECK(IsValidUtf8(narrow));
  FUZZ_CHECK(Utf16Length(narrow) == wide.size());
  return 0;
}
