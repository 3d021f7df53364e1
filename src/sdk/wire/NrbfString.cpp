/*
 * Writes a single string into a fixed sequence of records and reads it back. The writer appends
 * every field to one output string; the reader takes the fields in the same order through a
 * forward cursor and stops at the first one that differs. Both sides rest on the constants below,
 * so a change to one of them changes what is written and what is accepted together.
 */
#include "sdk/wire/NrbfString.h"

#include <cstdint>

namespace Velk::Wire {

namespace {

constexpr uint8_t kHeaderRecord = 0;
constexpr uint8_t kStringRecord = 6;
constexpr uint8_t kEndRecord = 11;
constexpr int32_t kRootId = 1;
constexpr int32_t kHeaderId = -1;
constexpr int32_t kMajorVersion = 1;
constexpr int32_t kMinorVersion = 0;
constexpr int32_t kObjectId = 1;

void PutInt32(std::string& out, int32_t value) {
  // Shifting the unsigned form keeps negative values exact: the header id -1 is written as FF FF
  // FF FF.
  const auto bits = static_cast<uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((bits >> shift) & 0xFFu);
}

// A forward reader over the input that refuses any read past its end.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  std::size_t Left() const { return bytes_.size() - at_; }
  bool Byte(uint8_t& out) {
    if (Left() < 1) return false;
    out = static_cast<uint8_t>(bytes_[at_++]);
    return true;
  }
  bool Int32(int32_t& out) {
    if (Left() < 4) return false;
    uint32_t bits = 0;
    // Each byte passes through uint8_t first; a negative char widened directly would set all the
    // higher bits.
    for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(static_cast<uint8_t>(bytes_[at_ + static_cast<std::size_t>(i)])) << (8 * i);
    at_ += 4;
    out = static_cast<int32_t>(bits);
    return true;
  }
  // Makes no check of its own: n must be at most Left(), or at_ passes the end and Left() wraps
  // round.
  std::string_view Take(std::size_t n) {
    const std::string_view part = bytes_.substr(at_, n);
    at_ += n;
    return part;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

std::optional<std::string> Refuse(std::string* error, const char* reason) {
  if (error != nullptr) *error = reason;
  return std::nullopt;
}

}  // namespace

std::string NrbfWriteString(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 24);
  out += static_cast<char>(kHeaderRecord);
  PutInt32(out, kRootId);
  PutInt32(out, kHeaderId);
  PutInt32(out, kMajorVersion);
  PutInt32(out, kMinorVersion);
  out += static_cast<char>(kStringRecord);
  PutInt32(out, kObjectId);
  std::size_t length = text.size();
  // A length of 300 gives the low group 44 with the high bit set, AC, and then 02. The test comes
  // last so that an empty text still writes its one zero byte.
  do {
    const auto group = static_cast<uint8_t>(length & 0x7Fu);
    length >>= 7;
    out += static_cast<char>(length != 0 ? (group | 0x80u) : group);
  } while (length != 0);
  out.append(text);
  out += static_cast<char>(kEndRecord);
  return out;
}

std::optional<std::string> NrbfReadString(std::string_view bytes, std::string* error) {
  Reader in(bytes);
  uint8_t type = 0;
  int32_t root = 0, header = 0, major = 0, minor = 0, object = 0;
  if (!in.Byte(type) || !in.Int32(root) || !in.Int32(header) || !in.Int32(major) || !in.Int32(minor)) {
    return Refuse(error, "truncated header record");
  }
  if (type != kHeaderRecord) return Refuse(error, "the first record is not a header");
  if (root != kRootId || header != kHeaderId) return Refuse(error, "unexpected root or header id");
  if (major != kMajorVersion || minor != kMinorVersion) return Refuse(error, "unsupported version");
  if (!in.Byte(type)) return Refuse(error, "no record after the header");
  if (type != kStringRecord) return Refuse(error, "the second record is not a string");
  if (!in.Int32(object)) return Refuse(error, "truncated string record");
  if (object != kObjectId) return Refuse(error, "the string is not the root object");
  uint32_t length = 0;
  for (int i = 0;; ++i) {
    uint8_t group = 0;
    if (!in.Byte(group)) return Refuse(error, "truncated string length");
    // The fifth byte may add only bits 28 to 30. The limit of 7 also bars its high bit, so the
    // loop ends here at the latest and the shift never goes beyond 28.
    if (i == 4 && group > 0x07u) return Refuse(error, "string length out of range");
    length |= static_cast<uint32_t>(group & 0x7Fu) << (7 * i);
    if ((group & 0x80u) == 0) {
      // A last group of zero adds nothing: 85 00 would mean 5, which 05 says alone.
      if (i > 0 && group == 0) return Refuse(error, "string length not in its shortest form");
      break;
    }
  }
  // Left() is tested first because Left() - 1 would wrap at zero. The byte held back is for the
  // end record, and this check is what Take relies on.
  if (in.Left() < 1 || length > in.Left() - 1) return Refuse(error, "string length past the end");
  std::string text(in.Take(length));
  if (!in.Byte(type) || type != kEndRecord) return Refuse(error, "no message end after the string");
  if (in.Left() != 0) return Refuse(error, "bytes after the message end");
  return text;
}

}  // namespace Velk::Wire
