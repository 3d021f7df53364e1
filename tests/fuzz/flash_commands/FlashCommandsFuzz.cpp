// The flash bridge's "receiveF2UCmd" on any text: nothing raises; a handler
// is called at most once, and exactly when the text is a JSON object with
// "cmd" and "data" whose command has a handler, with that command and the
// text of "data".

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "FuzzCheck.h"
#include "sdk/UFlash.h"
#include "sdk/wire/Json.h"

using VelkSDK::UFlash;

namespace {

struct Call {
  int count = 0;
  std::string cmd;
  std::string data;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Call call;
  static const std::unique_ptr<UFlash> flash = [] {
    auto made = std::make_unique<UFlash>();
    for (const char* cmd : {"open", "score", "", "1"}) {
      made->setReceiveCallBack(cmd, [](const std::string& c, const std::string& d) {
        ++call.count;
        call.cmd = c;
        call.data = d;
      });
    }
    return made;
  }();
  const std::string message(reinterpret_cast<const char*>(data), size);
  call = {};
  FUZZ_CHECK(flash->OnPlatformMessage("receiveF2UCmd", message));
  FUZZ_CHECK(!flash->OnPlatformMessage("receiveF2UCmdX", message));

  const std::optional<UFlash::Command> command = UFlash::ParseCommand(message);
  const std::optional<Velk::Wire::Json> parsed = Velk::Wire::ParseJson(message);
  const bool wellFormed = parsed && parsed->is_object() && parsed->contains("cmd") && parsed->contains("data");
  FUZZ_CHECK(command.has_value() == wellFormed);
  const bool handled = command && (command->cmd == "open" || command->cmd == "score" || command->cmd.empty() ||
                                   command->cmd == "1");
  FUZZ_CHECK(call.count == (handled ? 1 : 0));
  if (handled) FUZZ_CHECK(call.cmd == command->cmd && call.data == command->data);
  if (command && (*parsed)["data"].is_string()) FUZZ_CHECK(command->data == (*parsed)["data"].get<std::string>());
  return 0;
}
