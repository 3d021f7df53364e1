#pragma once
// VelkSDK::UFlash: a small message bridge. Text commands sent from outside
// the game by name to its object, "UFlash" (the method "receiveF2UCmd"), are
// handed to the handler registered for the command.
//
// A message is a JSON object {"cmd": command, "data": text}. One that does
// not parse to an object, lacks "cmd" or "data", or names a command without
// a handler is ignored; otherwise the handler is called with the command and
// the text of "data" (a string itself; any other value its JSON text, null
// the empty text). A command that is not a string is named by its JSON text.
//
// Instance gives an existing UFlash of the scene, else puts one on a new
// object "UFlash" kept across scene loads; it lives until the app ends.
// Without a running runtime there is none (null). Main thread only.

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Component.h"
#include "engine/PlatformMessageReceiver.h"

namespace VelkSDK {

class UFlash : public Engine::Component, public Engine::PlatformMessageReceiver {
 public:
  using ReceiveCallback = std::function<void(const std::string& cmd, const std::string& data)>;
  static constexpr std::string_view ObjectName = "UFlash";

  static UFlash* Instance();

  // Registers the handler of a command, replacing an earlier one.
  void setReceiveCallBack(std::string cmd, ReceiveCallback callback);
  void receiveF2UCmd(const std::string& message);

  // The command and the data text of a message, or nothing when it is to be
  // ignored whatever handlers there are.
  struct Command {
    std::string cmd;
    std::string data;
  };
  static std::optional<Command> ParseCommand(std::string_view message);

  bool OnPlatformMessage(std::string_view method, const std::string& argument) override;

 private:
  std::map<std::string, ReceiveCallback, std::less<>> m_receiveCBs;
};

}  // namespace VelkSDK
