/*
 * Gates outgoing messages on the session's state and holds the one slot through which the app
 * reaches that session. Send asks the derived class for its state, then either refuses the message
 * or logs it and passes its parts to SendCmd. A session therefore supplies the state and the
 * transport, while the gate stays here.
 */
#include "network/socket/SocketController.h"

#include <utility>

#include "collections/LoggerManager.h"

namespace Orvane::Network {

namespace {

using Utilities::Logger::LoggerManager;
using Utilities::Logger::LogInfo;

// The session of an app in which the game-server client has not started (or
// has gone): never connected, so every send is refused.
class UnconnectedSocketController final : public SocketController {
 public:
  SocketState State() const override { return state; }
  void ForceDisconnect() override { state = SocketState::CLOSING; }

 protected:
  void SendCmd(const std::string&, const Engine::Json&, const std::string&, DelMessage) override {}
  void RefuseSend(const Message&) override {
    LoggerManager::Log(LogInfo::Warning, "[Warning]網路沒有連缐 卻發送 Socket Msg");
  }

 private:
  SocketState state = SocketState::None;
};

// The local static is built at the first call, so the slot is ready even for callers that run
// during static initialisation.
std::shared_ptr<SocketController>& Slot() {
  static std::shared_ptr<SocketController> slot;
  return slot;
}

}  // namespace

void SocketController::Send(const Message& msg, DelMessage onMsgCallBack) {
  const SocketState state = State();
  if (state != SocketState::CONNECTING && state != SocketState::OPEN) {
    RefuseSend(msg);
    return;
  }
  LoggerManager::Log(LogInfo::Information, SEND_MESSAGE_LINE, msg.ToString());
  SendCmd(msg.cmd, msg.body, msg.sysname, std::move(onMsgCallBack));
}

void SocketController::RefuseSend(const Message&) {
  LoggerManager::Log(LogInfo::Warning, "[Warning]Socket 沒有連缐 卻發送 Socket Msg");
}

// The reference is valid only until SetSocket replaces the slot's owner, unless another shared_ptr
// keeps the session alive. Fetch it anew instead of storing it.
SocketController& SocketController::Socket() {
  std::shared_ptr<SocketController>& slot = Slot();
  if (!slot) slot = std::make_shared<UnconnectedSocketController>();
  return *slot;
}

void SocketController::SetSocket(std::shared_ptr<SocketController> controller) { Slot() = std::move(controller); }

}  // namespace Orvane::Network
