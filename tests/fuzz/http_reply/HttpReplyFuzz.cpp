// The client's reading of a platform reply on any text: decodeRequest gives
// an object or refuses with a message of bounded size that ends in the
// reply's length (never the reply itself), and the
// "command" and "drtcmd" results are whole for every reply.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "engine/Log.h"
#include "sdk/VelkClient.h"
#include "sdk/VelkException.h"

using Velk::VelkClient;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The refused replies' error lines are not this target's output.
  static const bool quiet = (Engine::Log::SetConsoleLevel(Engine::LogLevel::None), true);
  (void)quiet;
  const std::string_view reply(reinterpret_cast<const char*>(data), size);
  try {
    const VelkClient::Json object = VelkClient::decodeRequest(reply);
    FUZZ_CHECK(object.is_object());
  } catch (const Velk::VelkException& e) {
    const std::string message = e.what();
    FUZZ_CHECK(message.rfind("[VelkDebug.Error] decodeRequest fail: ", 0) == 0);
    // The message names the reply's length and a bounded reason, never the
    // reply itself: its size does not grow with the reply.
    const std::string suffix = " responseData: (" + std::to_string(reply.size()) + " characters)";
    FUZZ_CHECK(message.size() >= suffix.size() && message.compare(message.size() - suffix.size(), suffix.size(), suffix) == 0);
    FUZZ_CHECK(message.size() < 160);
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
