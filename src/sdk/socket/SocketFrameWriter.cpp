/*
 * Frames one outgoing text, with a NUL behind it for ver1 or a zero-padded length before it for
 * ver2.
 */
#include "sdk/socket/SocketFrameWriter.h"

#include <string>

#include "sdk/wire/TextEncoding.h"

namespace Lib {

std::size_t SocketFrameWriter::WidthOf(int32_t bufferSize) { return std::to_string(bufferSize).size(); }

uint64_t SocketFrameWriter::MaxLength(std::size_t width) {
  if (width >= 19) return UINT64_MAX;
  uint64_t limit = 1;
  // Width 4 gives 10000, so the largest length is 9999.
  for (std::size_t i = 0; i < width; ++i) limit *= 10;
  return limit - 1;
}

std::optional<std::string> SocketFrameWriter::Package(std::string_view text) const {
  // Repaired before counting, so that the ver2 length describes the text actually sent.
  const std::string valid = Velk::Wire::IsValidUtf8(text) ? std::string(text) : Velk::Wire::ToValidUtf8(text);
  if (version_ == SocketProtocalVersion::ver1) {
    std::string package = valid;
    package.push_back('\0');
    return package;
  }
  const std::size_t units = Velk::Wire::Utf16Length(valid);
  if (units > MaxLength(width_)) return std::nullopt;
  std::string digits = std::to_string(units);
  std::string package;
  package.reserve(width_ + valid.size());
  // With width 4, "hi" becomes "0002hi".
  if (digits.size() < width_) package.append(width_ - digits.size(), '0');
  package += digits;
  package += valid;
  return package;
}

}  // namespace Lib
