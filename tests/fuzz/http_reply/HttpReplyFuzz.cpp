// The client's reading of a platform reply on any text: decodeRequest gives
// an object or refuses with a message that never quotes the reply, and the
// "command" and "drtcmd" results are whole for every reply.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "sdk/VelkClient.h"
#include "sdk/VelkException.h"

using Velk::VelkClient;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  try {
    const VelkClient::Json object = VelkClient::decodeRequest(reply);
    FUZZ_CHECK(object.is_object());
  } catch (const Velk::VelkException& e) {
    const std::string message = e.what();
    FUZZ_CHECK(message.rfind("[VelkDebug.Error] decodeRequest fail: ", 0) == 0);
    FUZZ_CHECK(reply.size() < 8 || message.find(reply) == std::string::npos);
  }
  for (const bool drt : {false, true}) {
    const VelkClient::ReplyResult result = VelkClient::CommandReply(reply, drt);
    using Status = VelkClient::ResultStatus;
    FUZZ_CHECK(result.status == Status::Ok || result.status == Status::InvalidToken ||
               result.status == Status::NetworkError);
    if (result.usesRequest) FUZZ_CHECK(!result.data.has_value());
    if (result.data) FUZZ_CHECK(result.data->is_object());
    if (!drt && result.status == Status::Ok) FUZZ_CHECK(result.decoded);
  }
  return 0;
}
