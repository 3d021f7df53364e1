#pragma once
// SocketFrameReader: cuts the incoming data of one connection back into
// message texts, for either framing. It is pure: fed with the chunks as they
// arrive (however the network cut them), it gives the same messages.
//
// Raw TCP (Feed, byte chunks):
//   ver1: the bytes are kept until a NUL byte arrives; the bytes before it
//         are one message, decoded as UTF-8 only then, so that a character
//         split across chunks is decoded whole.
//   ver2: the bytes are one continuous UTF-8 stream (Utf8StreamDecoder: an
//         incomplete character at the end of a chunk waits for the next) whose
//         text is appended to the pending text. While the pending text holds
//         more than `width` characters, its first `width` characters are the
//         decimal length L (UTF-16 code units) of the message that follows;
//         once all L units are there the message is passed on. A pending text
//         of exactly `width` characters waits, even when it is a complete
//         prefix of an empty message.
// WebSocket (FeedWebSocketMessage, one whole message per call):
//   ver1: the message's text is passed on as it is;
//   ver2: the message's text is appended to the pending text, as above.
//
// A prefix that is not a decimal 32-bit length is a format error: the reader
// stops (every later call gives FormatError again) and PendingText() is the
// pending text it stopped at. A length that ends between the two halves of a
// character beyond the Basic Multilingual Plane cuts it: each half is read as
// U+FFFD (the message ends with one, the rest begins with the other), as a
// sender counting UTF-16 units would have written them.
//
// Pending text is kept from its first unread byte and compacted once per
// call, so a burst of many small messages costs time linear in its size.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/socket/SocketProtocalVersion.h"
#include "sdk/wire/Utf8StreamDecoder.h"

namespace Lib {

class SocketFrameReader {
 public:
  enum class Status { Ok, FormatError };

  SocketFrameReader(SocketProtocalVersion version, std::size_t width) : version_(version), width_(width) {}

  // Raw TCP: one chunk of received bytes; complete messages are appended to
  // out, in order.
  Status Feed(std::string_view bytes, std::vector<std::string>& out);
  // WebSocket: one received message.
  Status FeedWebSocketMessage(std::string_view message, std::vector<std::string>& out);

  bool Failed() const { return failed_; }
  // The data kept for later messages: ver1 the bytes after the last NUL, ver2
  // the pending text (UTF-8).
  std::string PendingText() const { return pending_.substr(start_); }
  std::size_t PendingSize() const { return pending_.size() - start_; }

  SocketProtocalVersion Version() const { return version_; }
  std::size_t Width() const { return width_; }

 private:
  void SplitOnNul(std::vector<std::string>& out);
  Status ParseLengths(std::vector<std::string>& out);
  void Compact();

  SocketProtocalVersion version_;
  std::size_t width_;
  Velk::Wire::Utf8StreamDecoder decoder_;
  std::string pending_;
  std::size_t start_ = 0;     // first unread byte of pending_
  std::size_t scanFrom_ = 0;  // ver1: bytes before it hold no NUL
  bool failed_ = false;
};

}  // namespace Lib
