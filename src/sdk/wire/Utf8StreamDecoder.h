#pragma once
// Utf8StreamDecoder: decodes a UTF-8 byte stream that arrives in chunks (the
// reads of a socket) into well-formed UTF-8 text.
//
// A chunk may end inside a character; the decoder keeps that incomplete
// sequence (at most three bytes) and finishes it with the next chunk, so that
// the text is the same however the stream was cut: the concatenation of the
// outputs, after Finish, equals ToValidUtf8 of the whole stream. Ill-formed
// bytes become U+FFFD as ToValidUtf8 has them.

#include <cstddef>
#include <string>
#include <string_view>

namespace Velk::Wire {

class Utf8StreamDecoder {
 public:
  // Appends the text of the chunk's complete characters to out.
  void Decode(std::string_view chunk, std::string& out);
  std::string Decode(std::string_view chunk) {
    std::string out;
    Decode(chunk, out);
    return out;
  }
  // The end of the stream: a kept incomplete sequence becomes U+FFFD.
  void Finish(std::string& out);
  // Bytes kept for the next chunk (0 to 3).
  std::size_t PendingBytes() const { return pending_.size(); }
  void Reset() { pending_.clear(); }

 private:
  std::string pending_;
};

}  // namespace Velk::Wire
