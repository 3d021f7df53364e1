#pragma once
// SocketResolver: the name look-ups of the socket transports, behind a seam.
//
// Resolve runs the current look-up function on a thread of its own and waits
// for it at most the given time, so that a look-up that hangs never holds
// the connection's thread longer than that; a late answer is dropped when it
// comes. The look-up function is getaddrinfo by default; a test installs its
// own (Install) to make a look-up hang, fail or answer, or to map a test host
// name to 127.0.0.1. The function may throw; it is called on a look-up thread.

#include <atomic>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Lib {

struct SocketEndpoint {
  std::string address;  // numeric text, "127.0.0.1" or "::1"
  uint16_t port = 0;
  bool ipv6 = false;
  friend bool operator==(const SocketEndpoint&, const SocketEndpoint&) = default;
};

// A look-up that did not finish within its wait.
class SocketTimeoutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class SocketResolver {
 public:
  // The addresses of the host, in the order the look-up gives them.
  using Function = std::function<std::vector<SocketEndpoint>(const std::string& host, uint16_t port)>;

  SocketResolver() = delete;

  // Replaces the look-up function (an empty one restores getaddrinfo).
  static void Install(Function function);
  // getaddrinfo's answer for a TCP stream to the host.
  static std::vector<SocketEndpoint> SystemLookUp(const std::string& host, uint16_t port);

  // The first address of the host; SocketTimeoutError after waitMs without an
  // answer, std::runtime_error "no address for <host>" for an empty answer,
  // or the look-up's own error.
  static SocketEndpoint Resolve(const std::string& host, uint16_t port, int32_t waitMs);

  // Look-up threads still running (hanging look-ups included).
  static int RunningLookUps() { return running_.load(); }

 private:
  static inline std::atomic<int> running_{0};
};

}  // namespace Lib
