#include "platformserver/AccountStore.h"

#include <sqlite3.h>

#include "sdk/sqlite/SqliteTransaction.h"

namespace PlatformServer {

namespace {

// Made before the database opens the file.
const std::filesystem::path& MadeFolder(const std::filesystem::path& folder) {
  std::filesystem::create_directories(folder);
  return folder;
}

// The table is made before the statements that use it are prepared.
Lib::SqliteDatabase& WithTable(Lib::SqliteDatabase& database) {
  database.Execute(
      "CREATE TABLE IF NOT EXISTS Account (velk_id TEXT PRIMARY KEY NOT NULL, velk_token TEXT NOT NULL)");
  return database;
}

}  // namespace

AccountStore::AccountStore(const std::filesystem::path& dataFolder)
    : database_(MadeFolder(dataFolder) / kFileName),
      upsert_(WithTable(database_), "INSERT OR REPLACE INTO Account (velk_id, velk_token) VALUES (?1, ?2)"),
      remove_(database_, "DELETE FROM Account WHERE velk_id = ?1"),
      token_(database_, "SELECT velk_token FROM Account WHERE velk_id = ?1"),
      all_(database_, "SELECT velk_id, velk_token FROM Account ORDER BY velk_id") {}

void AccountStore::AddAccount(std::string_view velkId, std::string_view velkToken) {
  Lib::SqliteTransaction transaction(database_);
  upsert_.Run({velkId, velkToken});
  transaction.Commit();
}

bool AccountStore::RemoveAccount(std::string_view velkId) {
  Lib::SqliteTransaction transaction(database_);
  remove_.Run({velkId});
  const bool removed = sqlite3_changes(database_.Connection()) > 0;
  transaction.Commit();
  return removed;
}

std::optional<std::string> AccountStore::TokenOf(std::string_view velkId) { return token_.QueryText({velkId}); }

bool AccountStore::IsAuthorised(std::string_view velkId, std::string_view velkToken) {
  const std::optional<std::string> token = TokenOf(velkId);
  return token.has_value() && *token == velkToken;
}

std::vector<Account> AccountStore::Accounts() {
  std::vector<Account> accounts;
  for (std::vector<std::string>& row : all_.QueryRows()) accounts.push_back({std::move(row[0]), std::move(row[1])});
  return accounts;
}

}  // namespace PlatformServer
