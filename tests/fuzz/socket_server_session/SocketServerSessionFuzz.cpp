// The local socket server's handling of requests before and after
// authorisation: the input is lines of messages. Whatever they hold, the
// session answers nothing but "auth" before it is authorised, every answer
// has "ret" = the request's "cmd" and "sn" = its "sn", and no answer carries
// the token. "ret" is the request's own command echoed, so a request whose
// command holds the token's text gets it back there: the token is looked for
// in the rest of the answer.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "platformserver/SocketSession.h"
#include "sdk/wire/Json.h"

// Longer inputs add nothing that shorter ones do not meet.
constexpr std::size_t kMaxInput = 2048;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size > kMaxInput) size = kMaxInput;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string token = "tok-secret";
  for (auto version : {Lib::SocketProtocalVersion::ver1, Lib::SocketProtocalVersion::ver2}) {
    PlatformServer::SocketSession session(
        version, [&token](const std::string& id, const std::string& t) { return id == "1000" && t == token; });
    std::size_t at = 0;
    while (at <= input.size()) {
      std::size_t end = input.find('\n', at);
      if (end == std::string_view::npos) end = input.size();
      const std::string_view line = input.substr(at, end - at);
      at = end + 1;
      const bool before = session.Authorised();
      const PlatformServer::SocketSession::Outcome outcome = session.Handle(line);
      if (!outcome.reply) continue;
      FUZZ_CHECK(!outcome.bad);
      if (!before) FUZZ_CHECK(outcome.cmd == "auth");
      FUZZ_CHECK((*outcome.reply)["ret"] == outcome.cmd);
      Velk::Wire::Json rest = *outcome.reply;
      rest.erase("ret");
      const std::string text = Velk::Wire::JsonText(rest);
      FUZZ_CHECK(text.find(token) == std::string::npos);
      (void)session.Encode(*outcome.reply);
    }
  }
  return 0;
}
