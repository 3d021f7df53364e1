// The streaming UTF-8 decoder fed in random chunks: the first bytes of the
// input choose the chunk lengths, the rest is the stream. Whatever the cut,
// the text decoded is the whole stream's repaired text, every piece is valid
// UTF-8, at most three bytes wait for the next chunk, and the UTF-16 lengths
// of the pieces add up to the whole's.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "sdk/wire/TextEncoding.h"
#include "sdk/wire/Utf8StreamDecoder.h"

using namespace Velk::Wire;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const std::size_t cuts = std::min<std::size_t>(data[0] % 16, size - 1);
  const std::string_view stream(reinterpret_cast<const char*>(data + 1 + cuts), size - 1 - cuts);
  Utf8StreamDecoder decoder;
  std::string all;
  std::size_t units = 0;
  std::size_t at = 0;
  for (std::size_t i = 0; at < stream.size(); ++i) {
    const std::size_t length = i < cuts ? data[1 + i] % 8 : stream.size() - at;
    const std::string piece = decoder.Decode(stream.substr(at, length));
    FUZZ_CHECK(IsValidUtf8(piece));
    FUZZ_CHECK(decoder.PendingBytes() <= 3);
    units += Utf16Length(piece);
    all += piece;
    at += std::min(length, stream.size() - at);
  }
  std::string end;
  decoder.Finish(end);
  units += Utf16Length(end);
  all += end;
  const std::string whole = ToValidUtf8(stream);
  FUZZ_CHECK(all == whole);
  FUZZ_CHECK(units == Utf16Length(stream));
  return 0;
}
