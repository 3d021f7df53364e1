#pragma once
// The check of a frame reader of one version on any bytes, cut into chunks
// anywhere (and with any prefix width): it never fails unsafely, gives the
// same messages and the same pending data as one read of the whole stream,
// gives well-formed UTF-8 only, and the messages framed again read back the
// same. Each version's fuzz target runs it.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzCheck.h"
#include "SocketChunks.h"
#include "sdk/socket/SocketFrameReader.h"
#include "sdk/socket/SocketFrameWriter.h"
#include "sdk/wire/TextEncoding.h"

// Longer inputs add nothing the framing does not meet in shorter ones.
constexpr std::size_t kMaxInput = 1024;

inline int CheckSocketFrames(Lib::SocketProtocalVersion version, const uint8_t* data, std::size_t size) {
  if (size > kMaxInput) size = kMaxInput;
  if (size < 2) return 0;
  const std::size_t width = 1 + data[0] % 8;
  const std::string_view stream(reinterpret_cast<const char*>(data) + 2, size - 2);

  Lib::SocketFrameReader whole(version, width);
  std::vector<std::string> expected;
  const Lib::SocketFrameReader::Status wholeStatus = whole.Feed(stream, expected);

  Lib::SocketFrameReader chunked(version, width);
  std::vector<std::string> messages;
  Lib::SocketFrameReader::Status status = Lib::SocketFrameReader::Status::Ok;
  for (std::string_view chunk : SocketChunks(stream, data[1])) {
    status = chunked.Feed(chunk, messages);
    if (status == Lib::SocketFrameReader::Status::FormatError) break;
  }
  FUZZ_CHECK(status == wholeStatus);
  FUZZ_CHECK(messages == expected);
  if (status == Lib::SocketFrameReader::Status::Ok) FUZZ_CHECK(chunked.PendingText() == whole.PendingText());

  const Lib::SocketFrameWriter writer(version, width);
  std::string again;
  for (const std::string& message : messages) {
    FUZZ_CHECK(Velk::Wire::IsValidUtf8(message));
    if (version == Lib::SocketProtocalVersion::ver1) FUZZ_CHECK(message.find('\0') == std::string::npos);
    const std::optional<std::string> package = writer.Package(message);
    FUZZ_CHECK(package.has_value());  // a message read with the width fits it
    again += *package;
  }
  // A last message behind them: a ver2 reader holds back a pending text of
  // exactly the width (an empty message's prefix) until more arrives.
  again += *writer.Package("end");
  Lib::SocketFrameReader reread(version, width);
  std::vector<std::string> back;
  FUZZ_CHECK(reread.Feed(again, back) == Lib::SocketFrameReader::Status::Ok);
  FUZZ_CHECK(back.size() == messages.size() + 1 && back.back() == "end");
  back.pop_back();
  FUZZ_CHECK(back == messages);
  return 0;
}
