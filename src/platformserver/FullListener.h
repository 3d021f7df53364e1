#pragma once
// FullListener: a loopback listener whose accept queue is full, for tests of
// the connect time-out. It listens with a backlog of 0, connects once to
// itself (that connection fills the queue) and never accepts, so a further
// connect to its port never finishes.

#include <cstdint>

namespace PlatformServer {

class FullListener {
 public:
  FullListener();
  FullListener(const FullListener&) = delete;
  FullListener& operator=(const FullListener&) = delete;
  ~FullListener();

  uint16_t Port() const { return port_; }

 private:
  int listenFd_ = -1;
  int heldFd_ = -1;
  uint16_t port_ = 0;
};

}  // namespace PlatformServer
