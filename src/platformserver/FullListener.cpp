/*
 * Holds a listening loopback socket and one client socket connected to it, both open until
 * destruction. The constructor closes what it has opened before it throws, because no destructor
 * runs for an object whose constructor failed.
 */
#include "platformserver/FullListener.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace PlatformServer {

FullListener::FullListener() {
  listenFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  // Port 0 is bound, so the system picks one; getsockname writes it into address, where port_ and
  // the connect below read it.
  if (listenFd_ < 0 || ::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listenFd_, 0) != 0 || getsockname(listenFd_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (listenFd_ >= 0) ::close(listenFd_);
    throw std::runtime_error("full listener: cannot listen");
  }
  port_ = ntohs(address.sin_port);
  heldFd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (heldFd_ < 0 || ::connect(heldFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (heldFd_ >= 0) ::close(heldFd_);
    ::close(listenFd_);
    throw std::runtime_error("full listener: cannot fill the queue");
  }
}

FullListener::~FullListener() {
  ::close(heldFd_);
  ::close(listenFd_);
}

}  // namespace PlatformServer
