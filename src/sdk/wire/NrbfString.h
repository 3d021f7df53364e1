#pragma once
// NrbfString: the binary-serialisation message that holds one string, the
// form of the device-identity file.
//
// The message is three records, every integer 32-bit little-endian:
//   header          type 0, root id 1, header id -1, major version 1,
//                   minor version 0                              (17 bytes)
//   string object   type 6, object id 1, then the text's UTF-8 bytes with
//                   their length before them in 7-bit groups, low group
//                   first, the high bit set on every byte but the last
//   message end     type 11                                       (1 byte)
// so the string "QgLr7M1jMoQ=" makes a message of 36 bytes.
//
// Reading is strict: every field must hold exactly the value above, the
// length must be in its shortest form (at most 5 bytes, below 2^31) and fit
// in what is left of the input before the end record, and nothing may follow
// the end record. Anything else is refused with a reason. Pure functions;
// any thread.

#include <optional>
#include <string>
#include <string_view>

namespace Velk::Wire {

std::string NrbfWriteString(std::string_view text);
// The string, or nothing when the bytes are not such a message (the reason,
// when asked for, in *error).
std::optional<std::string> NrbfReadString(std::string_view bytes, std::string* error = nullptr);

}  // namespace Velk::Wire
