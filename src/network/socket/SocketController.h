#pragma once
// SocketController: the contract of the game's session on the game server's
// socket, as table play and the game's other senders use it.
//
// The game-server client derives its session from this class (it owns the
// socket client, its framing, serial numbers and threads) and puts it in the
// app-wide slot at start. Until then the slot answers with an unconnected
// session: its state is None and it refuses every send.
//
// Send hands a message on only in the states CONNECTING and OPEN: it writes
// the line "[Send Message]:{0}" with the message's text, then SendCmd passes
// command, body and system name on, with the reply handler when one is given
// (the reply, or the request's own JSON with the error code of a time-out or
// of a lost connection, comes back as a RecMessage). In any other state the
// message is dropped and RefuseSend runs (a warning; the session may also
// raise its error event there); the reply handler is never called.
//
// OnMessage is raised on the frame thread with every received message (a
// reply too, after its reply handler).
// ForceDisconnect sets the state CLOSING, closes the connection and drops it;
// sends are refused from then on.
//
// Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Event.h"
#include "engine/json/JsonUtility.h"
#include "network/socket/Message.h"
#include "network/socket/RecMessage.h"

namespace Orvane::Network {

class SocketController {
 public:
  enum class SocketState : int32_t { None = 0, CONNECTING = 1, OPEN = 2, CLOSING = 3, CLOSED = 4, RECONNECT = 5 };
  using DelMessage = std::function<void(const RecMessage& message)>;

  static constexpr std::string_view SEND_MESSAGE_LINE = "[Send Message]:{0}";

  virtual ~SocketController() = default;

  // Received messages, on the frame thread.
  Engine::Event<const RecMessage&> OnMessage;

  // OPEN while connected, CONNECTING while the connection is being made, else
  // the stored state (None before any connection).
  virtual SocketState State() const = 0;
  void Send(const Message& msg, DelMessage onMsgCallBack = nullptr);
  virtual void ForceDisconnect() = 0;
  // The session's step, once per display frame (the network manager calls
  // it): a session whose messages arrive off the frame thread hands them on
  // here. Does nothing unless a session needs it.
  virtual void Update() {}

  // ---- the app-wide slot ---------------------------------------------------------------
  // The session in the slot; an unconnected one while the slot is empty.
  static SocketController& Socket();
  // Fills the slot (null empties it).
  static void SetSocket(std::shared_ptr<SocketController> controller);

 protected:
  SocketController() = default;
  SocketController(const SocketController&) = delete;
  SocketController& operator=(const SocketController&) = delete;

  // Sends {"cmd": cmd, "sn": serial, "data": body, "sys": sysname}; `handler`
  // (possibly empty) gets the reply.
  virtual void SendCmd(const std::string& cmd, const Engine::Json& body, const std::string& sysname,
                       DelMessage handler) = 0;
  // A send in a state other than CONNECTING and OPEN: writes the warning
  // "[Warning]Socket 沒有連缐 卻發送 Socket Msg".
  virtual void RefuseSend(const Message& msg);
};

}  // namespace Orvane::Network
