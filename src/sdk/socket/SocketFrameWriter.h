#pragma once
// SocketFrameWriter: turns one outgoing message text into the bytes of its
// package, for either framing.
//
// ver1: the text (UTF-8) and one NUL byte.
// ver2: the length L of the text in UTF-16 code units, written in decimal
//       with at least `width` digits (leading zeros), then the text.
//
// The receiver of a ver2 stream reads exactly `width` digits, so a text of
// 10^width code units or more cannot be framed for it: its prefix would need
// more digits than the receiver reads, and the receiver would take the first
// `width` digits for the length and lose the stream. Such a text is refused
// (Package gives nothing) rather than sent with a longer prefix.
//
// The width of a connection is the digit count of its buffer size's decimal
// text ("1024" gives 4).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/socket/SocketProtocalVersion.h"

namespace Lib {

class SocketFrameWriter {
 public:
  // The digit count of the decimal text of bufferSize (at least 1).
  static std::size_t WidthOf(int32_t bufferSize);
  // The largest ver2 length that `width` digits can carry (10^width - 1,
  // saturated for widths beyond 18).
  static uint64_t MaxLength(std::size_t width);

  SocketFrameWriter(SocketProtocalVersion version, std::size_t width) : version_(version), width_(width) {}

  // The package of the text, or nothing when a ver2 text is too long for the
  // width. The text is taken as UTF-8 (ill-formed bytes count as U+FFFD and
  // are sent as such).
  std::optional<std::string> Package(std::string_view text) const;

  SocketProtocalVersion Version() const { return version_; }
  std::size_t Width() const { return width_; }

 private:
  SocketProtocalVersion version_;
  std::size_t width_;
};

}  // namespace Lib
