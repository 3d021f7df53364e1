#pragma once
// SocketServer::Connection: one accepted connection of the local socket
// server, as the server's other threads see it (pushes, closes, counters).
// A raw connection writes to its socket under the write lock; a WebSocket
// connection installs hooks that post the writes and the close to its
// stream's strand.

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "platformserver/SocketServer.h"

namespace PlatformServer {

struct SocketServer::Connection {
  std::mutex writeMutex;  // guards fd, the WebSocket hooks and writes
  int fd = -1;
  // WebSocket connections: set by their thread while the stream lives.
  std::function<void(std::string)> webSocketSend;
  std::function<void(bool hard)> webSocketClose;
  std::atomic<bool> authorised{false};
  std::atomic<bool> done{false};
  std::thread thread;

  bool Write(std::string_view bytes) {
    std::lock_guard<std::mutex> lock(writeMutex);
    if (webSocketSend) {
      webSocketSend(std::string(bytes));
      return true;
    }
    if (fd < 0) return false;
    std::size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      sent += static_cast<std::size_t>(n);
    }
    return true;
  }
  // hard: the server stops (no closing handshake).
  void Shutdown(bool hard = false) {
    std::lock_guard<std::mutex> lock(writeMutex);
    if (webSocketClose) {
      webSocketClose(hard);
      return;
    }
    if (fd >= 0) ::shutdown(fd, SHUT_RDWR);
  }
};

}  // namespace PlatformServer
