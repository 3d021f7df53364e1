#pragma once
// AccountStore: the accounts the local platform servers know, each a
// platform id and its token, kept in the SQLite file "accounts.db" of the
// servers' data folder.
//
// It keeps the statement rules of every store (SqliteDatabase): prepared
// statements with bound values, reset after each run, a short wait for
// another process's lock; and every change is one transaction, so that the
// file holds each change whole or not at all. Errors raise Lib::SqliteError.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/sqlite/SqliteDatabase.h"
#include "sdk/sqlite/SqliteStatement.h"

namespace PlatformServer {

struct Account {
  std::string velkId;
  std::string velkToken;
  friend bool operator==(const Account&, const Account&) = default;
};

class AccountStore {
 public:
  static constexpr std::string_view kFileName = "accounts.db";

  // Opens (or creates) the store in the folder, making the folder when
  // missing.
  explicit AccountStore(const std::filesystem::path& dataFolder);

  const std::filesystem::path& Path() const { return database_.Path(); }

  // Adds the account, or gives a known one its new token.
  void AddAccount(std::string_view velkId, std::string_view velkToken);
  // True when the account was there.
  bool RemoveAccount(std::string_view velkId);
  // The account's token; nothing for an unknown id.
  std::optional<std::string> TokenOf(std::string_view velkId);
  // True for a known id with exactly that token.
  bool IsAuthorised(std::string_view velkId, std::string_view velkToken);
  // Every account, by id.
  std::vector<Account> Accounts();

 private:
  Lib::SqliteDatabase database_;
  Lib::SqliteStatement upsert_;
  Lib::SqliteStatement remove_;
  Lib::SqliteStatement token_;
  Lib::SqliteStatement all_;
};

}  // namespace PlatformServer
