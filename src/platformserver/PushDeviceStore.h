#pragma once
// PushDeviceStore: the devices registered for pushes with the local platform
// servers, in the servers' store file ("accounts.db" of the data folder, a
// table of its own): per account and device id, the device description the
// client sent, as its JSON text. Statement rules as AccountStore's; every
// change is one transaction.
//
// Install answers the platform command ("push", "registerDevice") of an
// account: a description with a text "device_id" is stored (a later one of
// the same device replaces it) and answered {"status":0}; any other gets
// {"status":1, "msg"}. Its handler is safe from any thread.

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/sqlite/SqliteDatabase.h"
#include "sdk/sqlite/SqliteStatement.h"
#include "sdk/wire/Json.h"

namespace PlatformServer {

class HttpServer;

class PushDeviceStore {
 public:
  using Json = Velk::Wire::Json;

  explicit PushDeviceStore(const std::filesystem::path& dataFolder);

  void Register(std::string_view velkId, std::string_view deviceId, const Json& description);
  // The stored description; nothing for a device not registered.
  std::optional<Json> Description(std::string_view velkId, std::string_view deviceId);

  // The "cmd_data" answer of ("push", "registerDevice") for the account.
  Json Handle(const std::string& velkId, const Json& cmdData);
  void Install(HttpServer& server);

 private:
  std::mutex mutex_;
  Lib::SqliteDatabase database_;
  Lib::SqliteStatement upsert_;
  Lib::SqliteStatement find_;
};

}  // namespace PlatformServer
