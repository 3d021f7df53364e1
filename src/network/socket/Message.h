#pragma once
// Message: an outgoing socket message. The socket session sends it as the
// request {"cmd": cmd, "sn": serial, "data": body, "sys": sysname}.
//
// A JSON body is kept as it is. Any other object (a type with JsonFields(),
// see JsonUtility) is turned into its JSON text, and that text is the body.
// ToString, for logs: "Cmd:{0}, Body:{1}" with the body's JSON text (a text
// body as it stands).

#include <concepts>
#include <string>
#include <utility>

#include "engine/json/JsonUtility.h"
#include "network/socket/IMessage.h"

namespace Orvane::Network {

class Message : public IMessage {
 public:
  Message() = default;
  Message(std::string sysname_, std::string cmd_, Engine::Json body_)
      : sysname(std::move(sysname_)), cmd(std::move(cmd_)), body(std::move(body_)) {}
  template <class T>
    requires requires { T::JsonFields(); }
  Message(std::string sysname_, std::string cmd_, const T& object)
      : Message(std::move(sysname_), std::move(cmd_), Engine::Json(Engine::JsonUtility::ToJson(object))) {}
  ~Message() override = default;

  const std::string& SysName() const override { return sysname; }
  const std::string& Cmd() const override { return cmd; }
  const Engine::Json& Body() const override { return body; }

  virtual std::string ToString() const;

  // The body as log text: a text body as it stands, any other as JSON text.
  static std::string BodyText(const Engine::Json& body);

  std::string sysname;
  std::string cmd;
  Engine::Json body;

 protected:
  Message(const Message&) = default;
  Message& operator=(const Message&) = default;
  Message(Message&&) = default;
  Message& operator=(Message&&) = default;
};

}  // namespace Orvane::Network
