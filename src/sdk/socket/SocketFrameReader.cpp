/*
 * Cuts received data into messages by way of one buffer, pending_, in which start_ marks the first
 * unread byte. Raw ver1 bytes are split at NULs, while ver2 text is parsed as a length prefix and
 * a body; a ver1 WebSocket message goes straight to out and bypasses the buffer. The splitters
 * only advance start_, and the read part is erased once at the end of the call. A format error
 * sets failed_, after which both feed calls return before touching the buffer.
 */
#include "sdk/socket/SocketFrameReader.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "sdk/wire/TextEncoding.h"

namespace Lib {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Bytes of the UTF-8 sequence with this lead byte; the pending text is
// well-formed, so the lead byte decides.
inline std::size_t SequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

// The length of the leading run of ASCII bytes, eight at a time.
std::size_t AsciiPrefix(std::string_view text) {
  std::size_t at = 0;
  while (at + 8 <= text.size()) {
    uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    // The mask holds the top bit of each byte, so a non-zero result means a non-ASCII byte among
    // the eight; the loop below then finds its exact place.
    if ((word & 0x8080808080808080ull) != 0) break;
    at += 8;
  }
  while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) ++at;
  return at;
}

}  // namespace

SocketFrameReader::Status SocketFrameReader::Feed(std::string_view bytes, std::vector<std::string>& out) {
  if (failed_) return Status::FormatError;
  if (version_ == SocketProtocalVersion::ver1) {
    pending_.append(bytes);
    SplitOnNul(out);
    Compact();
    return Status::Ok;
  }
  // ASCII needs no decoding: with nothing kept in the decoder, the leading
  // ASCII bytes of the chunk are appended as they are.
  std::size_t ascii = 0;
  // When the decoder holds the start of a split character, the whole chunk must go through it, or
  // the ASCII bytes would be placed ahead of that character.
  if (decoder_.PendingBytes() == 0) ascii = AsciiPrefix(bytes);
  pending_.append(bytes.substr(0, ascii));
  if (ascii < bytes.size()) decoder_.Decode(bytes.substr(ascii), pending_);
  const Status status = ParseLengths(out);
  if (status == Status::Ok) Compact();
  return status;
}

SocketFrameReader::Status SocketFrameReader::FeedWebSocketMessage(std::string_view message,
                                                                  std::vector<std::string>& out) {
  if (failed_) return Status::FormatError;
  if (version_ == SocketProtocalVersion::ver1) {
    out.push_back(Velk::Wire::ToValidUtf8(message));
    return Status::Ok;
  }
  // The stream decoder is not used here, since each WebSocket message is converted as a complete
  // text.
  pending_ += Velk::Wire::ToValidUtf8(message);
  const Status status = ParseLengths(out);
  if (status == Status::Ok) Compact();
  return status;
}

void SocketFrameReader::SplitOnNul(std::vector<std::string>& out) {
  while (true) {
    const char* base = pending_.data();
    const void* nul = std::memchr(base + scanFrom_, 0, pending_.size() - scanFrom_);
    if (nul == nullptr) {
      // The bytes kept hold no NUL, so the next call searches just the newly appended ones.
      scanFrom_ = pending_.size();
      return;
    }
    const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(nul) - base);
    const std::string_view message(base + start_, at - start_);
    out.push_back(Velk::Wire::IsValidUtf8(message) ? std::string(message) : Velk::Wire::ToValidUtf8(message));
    // Skips the NUL itself. Two NULs in a row therefore give an empty message.
    start_ = at + 1;
    scanFrom_ = start_;
  }
}

SocketFrameReader::Status SocketFrameReader::ParseLengths(std::vector<std::string>& out) {
  while (true) {
    const std::string_view text = std::string_view(pending_).substr(start_);
    if (text.size() <= width_) return Status::Ok;  // at most width_ characters
    bool digits = true;
    uint64_t length = 0;
    for (std::size_t i = 0; i < width_; ++i) {
      const char c = text[i];
      if (c < '0' || c > '9') {
        digits = false;
        break;
      }
      // Stops growing once past the 32-bit maximum, so a wide prefix cannot overflow the 64-bit
      // value; the remaining characters are still checked to be digits.
      if (length <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        length = length * 10 + static_cast<uint64_t>(c - '0');
      }
    }
    if (!digits) {
      // An error only once more than width_ characters are there.
      std::size_t chars = 0;
      std::size_t at = 0;
      // Counts characters, not bytes: with width 4, "é123" is five bytes but four characters, so
      // it still waits.
      while (at < text.size() && chars <= width_) {
        at += SequenceLength(static_cast<unsigned char>(text[at]));
        ++chars;
      }
      if (chars <= width_) return Status::Ok;
      failed_ = true;
      return Status::FormatError;
    }
    if (length > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
      failed_ = true;
      return Status::FormatError;
    }
    // Walk `length` UTF-16 units of the body.
    const std::string_view body = text.substr(width_);
    std::size_t at = 0;
    uint64_t units = 0;
    bool splitPair = false;
    while (units < length) {
      // start_ has not moved, so the next call reads the prefix again and walks the body from its
      // beginning.
      if (at >= body.size()) return Status::Ok;  // not all there yet
      const std::size_t run = AsciiPrefix(body.substr(at, static_cast<std::size_t>(std::min<uint64_t>(length - units, body.size() - at))));
      if (run > 0) {
        at += run;
        units += run;
        continue;
      }
      const std::size_t n = SequenceLength(static_cast<unsigned char>(body[at]));
      if (at + n > body.size()) return Status::Ok;
      if (n == 4) {
        // A four-byte character is two units, and here just one is left. With length 1 and such a
        // character first in the body, the message becomes a single U+FFFD.
        if (units + 1 == length) {
          splitPair = true;
          break;
        }
        units += 2;
      } else {
        units += 1;
      }
      at += n;
    }
    if (!splitPair) {
      out.emplace_back(body.substr(0, at));
      // With width 4, "0005hello0002hi" gives "hello" and moves start_ from 0 to 9, where the next
      // prefix begins.
      start_ += width_ + at;
      continue;
    }
    std::string message(body.substr(0, at));
    message += kReplacement;
    out.push_back(std::move(message));
    // body is a view into pending_, so the rest is built in full before pending_ is replaced.
    std::string rest(kReplacement);
    rest += body.substr(at + 4);
    pending_ = std::move(rest);
    start_ = 0;
  }
}

void SocketFrameReader::Compact() {
  if (start_ == 0) return;
  pending_.erase(0, start_);
  // ver2 leaves scanFrom_ at 0, hence the guard against wrapping below zero. For ver1, "ab", NUL,
  // "cd" has start_ 3 and scanFrom_ 5, which becomes 2 after the erase.
  scanFrom_ = scanFrom_ >= start_ ? scanFrom_ - start_ : 0;
  start_ = 0;
}

}  // namespace Lib
