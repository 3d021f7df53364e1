#pragma once
// LocalServer: one of the local servers that stand in for the platform's
// (the socket server, the HTTP server, the fake partner login provider),
// started and stopped by a ServerHost.

#include <cstdint>
#include <string>
#include <string_view>

namespace PlatformServer {

class LocalServer {
 public:
  virtual ~LocalServer() = default;
  // A short name for the log lines ("socket", "http", ...).
  virtual std::string_view Name() const = 0;
  // Starts listening on the address and port (0: any free port) and gives
  // the port bound; raises std::runtime_error when it cannot.
  virtual uint16_t Start(const std::string& address, uint16_t port) = 0;
  // Stops listening and ends the server's threads; harmless when stopped.
  virtual void Stop() = 0;
};

}  // namespace PlatformServer
