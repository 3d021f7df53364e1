/*
 * Runs the added servers as a stack: started_ counts how many of the front entries are running,
 * Start continues from that point and Stop unwinds it to zero, so repeating either call does
 * nothing more.
 */
#include "platformserver/ServerHost.h"

#include <exception>

namespace PlatformServer {

ServerHost::ServerHost(const std::filesystem::path& dataFolder) : dataFolder_(dataFolder), accounts_(dataFolder), pushDevices_(dataFolder) {}

ServerHost::~ServerHost() { Stop(); }

void ServerHost::Add(std::unique_ptr<LocalServer> server, uint16_t port) {
  servers_.push_back({std::move(server), port});
}

std::vector<ServerHost::Started> ServerHost::Start() {
  std::vector<Started> started;
  try {
    for (; started_ < servers_.size(); ++started_) {
      Entry& entry = servers_[started_];
      const uint16_t port = entry.server->Start(std::string(kAddress), entry.port);
      started.push_back({std::string(entry.server->Name()), port});
    }
  } catch (...) {
    // started_ grows only after a server's Start returns, so this stops the running ones and
    // leaves the failed one alone.
    Stop();
    throw;
  }
  return started;
}

void ServerHost::Stop() {
  while (started_ > 0) {
    --started_;
    servers_[started_].server->Stop();
  }
}

}  // namespace PlatformServer
