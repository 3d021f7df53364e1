#pragma once
// SocketClient: the raw-TCP transport of the socket protocol client.
//
// One client serves one connection. The constructor starts connecting at
// once on a receive thread of the connection's own, which resolves the host
// (three look-ups, each waiting a third of the connect time-out, falling back
// to the last address the host resolved to), connects with the connect
// time-out, gives the open notice (whatever the outcome: the receiver reads
// isConnected and isConnectTimeout), then reads at most the buffer size per
// pass, cuts the stream into messages (SocketFrameReader) and gives each to
// the message callback, and at the end gives the close notice.
//
// Threads. The receive thread works on the connection's shared state only
// (Link), never on this object, so a client destroyed while it connects or
// reads does not crash: destruction detaches the callbacks (waiting for one
// that is running), shuts the socket down, and the thread ends by itself
// within the look-up and connect waits (ReceiveThreads counts the threads
// still running). The close callback is taken and cleared in one step, so it
// fires at most once, from the receive thread or from the close watchdog.
// The socket close and the watchdog run on the two shared background
// workers, made on first use and stopped and joined at exit.
//
// WebSocket mode (isWebSocket): the address is "ws://ip:port/ws", or
// "wss://…" when isWebSocketSecure, and the connection is a WebSocket
// wrapper (WebSocket, on Boost.Beast) read by a routine on the main thread:
// it waits for the connect, gives the open notice, then every frame takes
// every message received so far, frames it (ver1: each message whole; ver2:
// each message's text appended to the pending text) and gives the messages
// to the message callback; at the end it gives the close notice. All four
// notices come on the main thread. The routine decides when the connection
// counts as ended: only once it has taken every message that arrived before
// the close, so a reply and the close that follows it in the same frame are
// both delivered, in that order. The close and its watchdog are routines
// too (the watchdog waits the connect time-out in game time).
//
// Sending (SendMessage) runs on the caller's thread, in call order. A ver2
// text too long for the receiver's prefix width is refused with an error
// from "VelkSDK.lib.SocketClient._SendMessage" and nothing is sent. Send
// errors give the package's length in bytes, never its text (the
// authorisation package holds the platform token): raw TCP after
// " package:", WebSocket after "SendAsync error:".

#include <atomic>
#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "engine/Routine.h"
#include "sdk/socket/BasicBackgroundWorker.h"
#include "sdk/socket/SocketProtocalVersion.h"
#include "sdk/socket/SocketResolver.h"

namespace Lib {

using EventCallBack = std::function<void()>;
using ReceiveCallBack = std::function<void(const std::string& content)>;

class SocketClient {
 public:
  SocketClient(std::string ip, int32_t port, EventCallBack onOpen, ReceiveCallBack onMsg, EventCallBack onClose,
               int32_t bufferSize, bool isWebSocket, bool isWebSocketSecure, int32_t iConnectTimeoutMS,
               SocketProtocalVersion iProtocalVersion, bool isSocketNoDelay, ExceptionCallBack OnError);
  SocketClient(const SocketClient&) = delete;
  SocketClient& operator=(const SocketClient&) = delete;
  ~SocketClient();

  // Starts the receive thread unless connected or already started.
  void ConnectToServer();
  void SendMessage(const std::string& msg);
  void closeSocket();

  bool isConnected() const;
  bool isConnectTimeout() const;
  const std::string& IP() const { return ip_; }
  int32_t Port() const { return port_; }

  // Receive threads of all clients still running.
  static int ReceiveThreads() { return receiveThreads_.load(); }
  // The last address each host resolved to (shared by all clients).
  static std::optional<SocketEndpoint> LastEndpoint(const std::string& host);
  static void ForgetEndpoints();

  struct Link;

 private:
  static void ReceiveMessage(std::shared_ptr<Link> link);
  static void CloseLink(const std::shared_ptr<Link>& link);
  // WebSocket mode, on the main thread.
  static Engine::Routine WebSocketProcess(std::shared_ptr<Link> link);
  static Engine::Routine WebSocketClose(std::shared_ptr<Link> link);
  static Engine::Routine WebSocketCloseWatchdog(std::shared_ptr<Link> link);
  static void CloseWebSocketLink(const std::shared_ptr<Link>& link);

  std::string ip_;
  int32_t port_;
  std::shared_ptr<Link> link_;
  bool started_ = false;
  static inline std::atomic<int> receiveThreads_{0};
};

}  // namespace Lib
