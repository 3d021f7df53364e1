#pragma once
// InGameMessage: a plain in-match message with its system, command and body;
// the strike goes out as one ("game", "strike", the strike body).

#include <string>

#include "engine/json/JsonUtility.h"
#include "network/socket/Message.h"

namespace Orvane::PoolControl {

class InGameMessage : public Network::Message {
 public:
  InGameMessage(std::string sysname_, std::string cmd_, Engine::Json body_)
      : Message(std::move(sysname_), std::move(cmd_), std::move(body_)) {}
};

}  // namespace Orvane::PoolControl
