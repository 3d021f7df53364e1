// The frame reader's WebSocket side on any messages: the input's first byte
// picks the prefix width, the second the cuts, the rest is cut into
// WebSocket messages. Version 1 passes every message on whole, as
// well-formed UTF-8. Version 2 gives the same messages, status and pending
// text however the text is cut into WebSocket messages, the same as the raw
// reader given the same text, and only well-formed UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "SocketChunks.h"
#include "sdk/socket/SocketFrameReader.h"
#include "sdk/wire/TextEncoding.h"

// Longer inputs add nothing the framing does not meet in shorter ones.
constexpr std::size_t kMaxInput = 1024;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > kMaxInput) size = kMaxInput;
  if (size < 2) return 0;
  const std::size_t width = 1 + data[0] % 8;
  const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);
  // Each WebSocket message is a text of its own, as the client reads it.
  std::vector<std::string> received;
  std::string text;
  for (std::string_view chunk : SocketChunks(input, data[1])) {
    received.push_back(Velk::Wire::ToValidUtf8(chunk));
    text += received.back();
  }

  Lib::SocketFrameReader v1(Lib::SocketProtocalVersion::ver1, width);
  std::vector<std::string> whole;
  for (const std::string& message : received) {
    FUZZ_CHECK(v1.FeedWebSocketMessage(message, whole) == Lib::SocketFrameReader::Status::Ok);
  }
  FUZZ_CHECK(whole == received);

  Lib::SocketFrameReader oneMessage(Lib::SocketProtocalVersion::ver2, width);
  std::vector<std::string> expected;
  const Lib::SocketFrameReader::Status expectedStatus = oneMessage.FeedWebSocketMessage(text, expected);

  Lib::SocketFrameReader raw(Lib::SocketProtocalVersion::ver2, width);
  std::vector<std::string> rawMessages;
  FUZZ_CHECK(raw.Feed(text, rawMessages) == expectedStatus);
  FUZZ_CHECK(rawMessages == expected);

  Lib::SocketFrameReader cut(Lib::SocketProtocalVersion::ver2, width);
  std::vector<std::string> messages;
  Lib::SocketFrameReader::Status status = Lib::SocketFrameReader::Status::Ok;
  for (const std::string& message : received) {
    status = cut.FeedWebSocketMessage(message, messages);
    if (status == Lib::SocketFrameReader::Status::FormatError) break;
  }
  FUZZ_CHECK(status == expectedStatus);
  FUZZ_CHECK(messages == expected);
  if (status == Lib::SocketFrameReader::Status::Ok) {
    FUZZ_CHECK(cut.PendingText() == oneMessage.PendingText());
    FUZZ_CHECK(cut.PendingText() == raw.PendingText());
  }
  for (const std::string& message : messages) FUZZ_CHECK(Velk::Wire::IsValidUtf8(message));
  return 0;
}
