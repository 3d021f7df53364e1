// The client's reading of one received message (NUL removal, trimming,
// version-1 Base64, JSON, "ret" and "sn"), for both versions: any text either
// reads or raises a std::exception, and a read message is trimmed, non-empty
// and, with version 1, free of NUL characters.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include "FuzzCheck.h"
#include "sdk/socket/VelkSocketClient.h"

// Longer inputs add nothing that shorter ones do not meet.
constexpr std::size_t kMaxInput = 2048;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > kMaxInput) size = kMaxInput;
  const std::string body(reinterpret_cast<const char*>(data), size);
  for (auto version : {Lib::SocketProtocalVersion::ver1, Lib::SocketProtocalVersion::ver2}) {
    try {
      const auto message = Velk::VelkSocketClient::ReadMessage(version, body);
      if (!message) continue;
      FUZZ_CHECK(!message->text.empty());
      FUZZ_CHECK(message->text.front() != ' ' && message->text.back() != ' ');
      if (version == Lib::SocketProtocalVersion::ver1) FUZZ_CHECK(message->text.find('\0') == std::string::npos);
      (void)Velk::Wire::JsonText(message->json);
    } catch (const std::exception&) {
    }
  }
  return 0;
}
