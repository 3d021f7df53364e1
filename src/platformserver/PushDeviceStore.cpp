/*
 * Keeps one JSON description per account and device in a SQLite table and answers the command that
 * registers a device. Install hooks Handle into the server; Handle checks the device id and passes
 * the whole "cmd_data" to Register, which stores it as text. Description reads that text back and
 * parses it. One mutex guards the database and both prepared statements.
 */
#include "platformserver/PushDeviceStore.h"

#include "platformserver/AccountStore.h"
#include "platformserver/HttpServer.h"
#include "sdk/sqlite/SqliteTransaction.h"

namespace PlatformServer {

namespace {

// Creates the folder while the path is being built, since SQLite makes a missing file but not a
// missing directory.
const std::filesystem::path& MadeFolder(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  return folder;
}

Lib::SqliteDatabase& WithTable(Lib::SqliteDatabase& database) {
  database.Execute(
      "CREATE TABLE IF NOT EXISTS PushDevice (velk_id TEXT NOT NULL, device_id TEXT NOT NULL, "
      "description TEXT NOT NULL, PRIMARY KEY (velk_id, device_id))");
  return database;
}

}  // namespace

// The order matters: the folder, the database, the table, then the statements that name the table.
// WithTable runs inside the initialiser of upsert_, so find_ must be initialised after it.
PushDeviceStore::PushDeviceStore(const std::filesystem::path& dataFolder)
    : database_(MadeFolder(dataFolder) / AccountStore::kFileName),
      upsert_(WithTable(database_),
              "INSERT OR REPLACE INTO PushDevice (velk_id, device_id, description) VALUES (?1, ?2, ?3)"),
      find_(database_, "SELECT description FROM PushDevice WHERE velk_id = ?1 AND device_id = ?2") {}

void PushDeviceStore::Register(std::string_view velkId, std::string_view deviceId, const Json& description) {
  std::lock_guard lock(mutex_);
  const std::string text = Velk::Wire::JsonText(description);
  Lib::SqliteTransaction transaction(database_);
  // The primary key is the pair of ids, so registering a device again replaces its description.
  upsert_.Run({velkId, deviceId, text});
  transaction.Commit();
}

std::optional<PushDeviceStore::Json> PushDeviceStore::Description(std::string_view velkId, std::string_view deviceId) {
  std::optional<std::string> text;
  {
    // The lock covers the query only; parsing works on a local copy of the text.
    std::lock_guard lock(mutex_);
    text = find_.QueryText({velkId, deviceId});
  }
  if (!text) return std::nullopt;
  return Velk::Wire::ParseJson(*text);
}

PushDeviceStore::Json PushDeviceStore::Handle(const std::string& velkId, const Json& cmdData) {
  // The tests run left to right: the member is read only once it is known to exist and to be text.
  if (!cmdData.is_object() || !cmdData.contains("device_id") || !cmdData["device_id"].is_string() ||
      cmdData["device_id"].get<std::string>().empty()) {
    return Json{{"status", 1}, {"msg", "no device_id"}};
  }
  // A storage failure becomes a reply with status 1 instead of an exception in the server's
  // handler.
  try {
    Register(velkId, cmdData["device_id"].get<std::string>(), cmdData);
  } catch (const std::exception&) {
    return Json{{"status", 1}, {"msg", "not stored"}};
  }
  return Json{{"status", 0}};
}

void PushDeviceStore::Install(HttpServer& server) {
  // The handler captures this, so the store must outlive the server's use of it. A missing
  // "cmd_data" is passed as null, which Handle answers with status 1.
  server.SetCommandHandler("push", "registerDevice", [this](const Json& request) {
    const auto data = request.find("cmd_data");
    return Handle(Velk::Wire::MemberText(request, "velk_id"), data != request.end() ? *data : Json());
  });
}

}  // namespace PlatformServer
