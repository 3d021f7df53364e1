#pragma once
// SocketProtocalVersion: the framing of a socket connection.
//
// ver1: every message is followed by one NUL character.
// ver2: every message is preceded by its length in UTF-16 code units, in
//       decimal, zero-padded to the width of the receiver's buffer size.

#include <cstdint>

namespace Lib {

enum class SocketProtocalVersion : int32_t {
  ver1 = 1,
  ver2 = 2,
};

}  // namespace Lib
