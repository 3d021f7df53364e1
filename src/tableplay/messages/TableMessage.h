#pragma once
// TableMessage: an in-match socket message of the pool table, system "game"
// unless given. The subclasses set the command and build the body. For logs
// it reads "Sys:{0}, Cmd:{1}, Body:{2}" with the body's JSON text.

#include <string>

#include "engine/json/JsonUtility.h"
#include "network/socket/Message.h"

namespace Orvane::PoolControl {

class TableMessage : public Network::Message {
 public:
  static constexpr const char* GAME_SYSTEM = "game";

  TableMessage() : Message(GAME_SYSTEM, "", Engine::Json::object()) {}
  TableMessage(std::string sysname_, std::string cmd_, Engine::Json body_)
      : Message(std::move(sysname_), std::move(cmd_), std::move(body_)) {}

  std::string ToString() const override;
};

}  // namespace Orvane::PoolControl
