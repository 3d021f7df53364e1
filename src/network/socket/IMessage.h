#pragma once
// IMessage: a socket message as both directions see it: the server-side
// system it belongs to, its command, and its body (a JSON object, or text).

#include <string>

#include "engine/json/JsonUtility.h"

namespace Orvane::Network {

class IMessage {
 public:
  virtual ~IMessage() = default;

  virtual const std::string& SysName() const = 0;
  virtual const std::string& Cmd() const = 0;
  virtual const Engine::Json& Body() const = 0;

 protected:
  IMessage() = default;
  IMessage(const IMessage&) = default;
  IMessage& operator=(const IMessage&) = default;
};

}  // namespace Orvane::Network
