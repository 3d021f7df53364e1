// The version-2 frame reader on any bytes, cut into chunks anywhere (and
// with any prefix width): see SocketFramesCheck.h.

#include <cstddef>
#include <cstdint>

#include "SocketFramesCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  return CheckSocketFrames(Lib::SocketProtocalVersion::ver2, data, size);
}
