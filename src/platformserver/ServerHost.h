#pragma once
// ServerHost: the local platform servers of one data folder, all bound to the
// loopback address only (never reachable from another machine), started in
// the order they were added and stopped in the reverse order.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platformserver/AccountStore.h"
#include "platformserver/LocalServer.h"
#include "platformserver/PushDeviceStore.h"
#include "platformserver/TableStore.h"

namespace PlatformServer {

class ServerHost {
 public:
  static constexpr std::string_view kAddress = "127.0.0.1";

  struct Started {
    std::string name;
    uint16_t port;
  };

  // Opens the accounts of the data folder.
  explicit ServerHost(const std::filesystem::path& dataFolder);
  ServerHost(const ServerHost&) = delete;
  ServerHost& operator=(const ServerHost&) = delete;
  ~ServerHost();

  AccountStore& Accounts() { return accounts_; }
  // The tables every server of this host shares (in memory).
  TableStore& Tables() { return tables_; }
  // The devices registered for pushes.
  PushDeviceStore& PushDevices() { return pushDevices_; }
  const std::filesystem::path& DataFolder() const { return dataFolder_; }

  // Adds a server to start on the port (0: any free port).
  void Add(std::unique_ptr<LocalServer> server, uint16_t port);
  // Starts every server; when one fails, the ones started are stopped and
  // the error is raised.
  std::vector<Started> Start();
  void Stop();

 private:
  struct Entry {
    std::unique_ptr<LocalServer> server;
    uint16_t port;
  };
  std::filesystem::path dataFolder_;
  AccountStore accounts_;
  TableStore tables_;
  PushDeviceStore pushDevices_;
  std::vector<Entry> servers_;
  std::size_t started_ = 0;
};

}  // namespace PlatformServer
