#pragma once
// RecMessage: a received socket message, or the reply to a request.
//
// Built from the received JSON: `json` keeps the whole of it; `sysname` is
// the text at "sys", `cmd` the text at "cmd" (a value of another kind as its
// JSON text), and the body the object at "data", or the text of "data" when
// it is not an object (a string as it stands, anything else as its JSON
// text). A key that is missing leaves its field empty.
//
// ToString: the JSON text, then " errorCode:" and the code when the code is
// not 0, then " costTimeMS:" and the milliseconds from the request to its
// reply.

#include <cstdint>
#include <string>

#include "engine/json/JsonUtility.h"
#include "network/socket/IMessage.h"

namespace Orvane::Network {

class RecMessage : public IMessage {
 public:
  // Error codes of a reply: success, the request timed out, not connected
  // when it was sent.
  static constexpr int32_t kSuccess = 0;
  static constexpr int32_t kTimedOut = -1;
  static constexpr int32_t kNotConnected = -2;

  RecMessage() = default;
  // Only the body: the text.
  explicit RecMessage(const std::string& text);
  explicit RecMessage(const Engine::Json& json_);
  RecMessage(const Engine::Json& json_, double costTimeMS_, int32_t errorCode_);

  const std::string& SysName() const override { return sysname; }
  const std::string& Cmd() const override { return cmd; }
  const Engine::Json& Body() const override { return body; }

  std::string ToString() const;

  std::string sysname;
  std::string cmd;
  Engine::Json body;
  Engine::Json json;
  double costTimeMS = 0.0;
  int32_t errorCode = kSuccess;
};

}  // namespace Orvane::Network
