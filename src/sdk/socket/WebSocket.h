#pragma once
// WebSocket: the socket transport's view of one WebSocket connection, read
// on the main thread.
//
// It wraps a DNSCacheWebSocket: Connect makes the client for the address
// (scheme "ws" or "wss"; another scheme is refused at construction with
// "Unsupported protocol: " and the scheme) and starts it. The client's
// thread appends every received message to a queue, marks the connection
// open, stores the last error text, and marks it closed when the
// connection has ended; the main thread polls: Connecting until the
// connect has ended one way or the other, Recv / RecvString for the oldest
// message, isConnected, error. All of it is guarded by one lock, so the
// wrapper may be read on any thread.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "sdk/socket/DNSCacheWebSocket.h"

class WebSocket {
 public:
  WebSocket(const std::string& url, int32_t connectTimeoutMS);
  WebSocket(const WebSocket&) = delete;
  WebSocket& operator=(const WebSocket&) = delete;
  ~WebSocket();

  // Makes the client and starts connecting (once).
  void Connect();
  // The connect has not ended yet: not open, no error, the client not closed.
  bool Connecting() const;
  // The oldest received message, or nothing.
  std::optional<std::string> Recv();
  // The same as text (UTF-8; ill-formed bytes become U+FFFD).
  std::optional<std::string> RecvString();
  // Sends one text message; completed(ok) runs on the client's thread (or at
  // once when there is no open connection).
  void SendAsync(const std::string& text, std::function<void(bool ok)> completed);
  // Starts the close.
  void Close();

  // A client exists and has not closed, no error is stored, and it is open
  // or closing.
  bool isConnected() const;
  std::string error() const;
  const std::string& Url() const { return mUrl; }

 private:
  struct Shared {
    mutable std::mutex mutex;
    std::deque<std::string> m_Messages;
    bool m_IsConnected = false;
    bool closed = false;
    std::string m_Error;
  };

  std::shared_ptr<DNSCacheWebSocket> Socket() const;

  std::string mUrl;
  int32_t m_iConnectTimeoutMS;
  std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
  mutable std::mutex socketMutex_;
  std::shared_ptr<DNSCacheWebSocket> m_Socket;
};
