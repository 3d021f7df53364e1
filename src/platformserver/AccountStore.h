#pragma once
// AccountStore: the accounts the local platform servers know, each a
// platform id and its token, kept in the SQLite file "accounts.db" of the
// servers' data folder.
//
// Accounts made by a login have a decimal auto id (from 100001 on), which is
// also their platform id, a random invite code and a random platform token;
// the login identities (source, id, token) that name them; and the device
// UUIDs handed out, one per device id, kept.
//
// It keeps the statement rules of every store (SqliteDatabase): prepared
// statements with bound values, reset after each run, a short wait for
// another process's lock; and every change is one transaction, so that the
// file holds each change whole or not at all (its commits are not flushed to
// the disk one by one: see AccountStore.cpp). Errors raise Lib::SqliteError.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/sqlite/SqliteDatabase.h"
#include "sdk/sqlite/SqliteStatement.h"

namespace PlatformServer {

// An account made by a login.
struct LoginAccount {
  std::string autoId;
  std::string inviteCode;
  std::string velkToken;
  friend bool operator==(const LoginAccount&, const LoginAccount&) = default;
};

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

  // The account of a login: a known identity must bring its token (else
  // nothing); an unknown one, and ("guest", "guest") always, makes an
  // account; a guest's account is then named by the identity ("guest", its
  // auto id, its invite code). Empty sources and ids are refused.
  std::optional<LoginAccount> LogIn(std::string_view fromType, std::string_view fromId, std::string_view fromToken);
  // The account of an auto id and invite code; nothing when they name none.
  std::optional<LoginAccount> Authenticate(std::string_view autoId, std::string_view inviteCode);
  enum class BindOutcome { Bound, UnknownAccount, TakenOrRefused };
  // Attaches the identity to the account (a token of its own identity is
  // updated); an identity of another account, a guest or an empty one is
  // refused.
  BindOutcome Bind(std::string_view autoId, std::string_view inviteCode, std::string_view fromType,
                   std::string_view fromId, std::string_view fromToken);
  // The UUID of the device id, made at its first request and kept.
  std::string DeviceUuid(std::string_view macId);
  // The identities of an account, as "source/id", in order.
  std::vector<std::string> IdentitiesOf(std::string_view autoId);

  // Portal accounts (AccountStorePortal.cpp). A "dovra" account is a name
  // with the hash of its password, made by a registration; its identity
  // ("dovra", name) logs in and binds with that hash only, never making an
  // account on its own. Portal users (a portal id and its token) are added
  // by the tests; a portal login (its compound source and the portal id)
  // and a portal bind need the user's token.
  enum class RegisterOutcome { Registered, Taken, Refused };
  RegisterOutcome RegisterDovra(std::string_view account, std::string_view passwordHash);
  bool DovraMatches(std::string_view account, std::string_view passwordHash);
  enum class ChangeOutcome { Changed, WrongPassword, NoDovraAccount, Refused };
  // The password of the "dovra" account bound to the platform account.
  ChangeOutcome ChangeDovraPassword(std::string_view autoId, std::string_view oldHash, std::string_view newHash);
  void AddPortalUser(std::string_view portalId, std::string_view userToken);
  bool PortalUserMatches(std::string_view portalId, std::string_view userToken);
  // The account of a portal identity (made at its first login); nothing for
  // a refused portal user.
  std::optional<LoginAccount> PortalLogIn(std::string_view fromType, std::string_view portalId,
                                          std::string_view userToken);
  // Attaches the portal identity to the account of the platform id.
  BindOutcome BindPortal(std::string_view autoId, std::string_view fromType, std::string_view portalId,
                         std::string_view userToken);

 private:
  std::optional<LoginAccount> AccountOf(std::string_view autoId);
  LoginAccount MakeAccount();

  Lib::SqliteDatabase database_;
  Lib::SqliteStatement upsert_;
  Lib::SqliteStatement remove_;
  Lib::SqliteStatement token_;
  Lib::SqliteStatement all_;
  Lib::SqliteStatement identity_;
  Lib::SqliteStatement addIdentity_;
  Lib::SqliteStatement setIdentityToken_;
  Lib::SqliteStatement nextAutoId_;
  Lib::SqliteStatement addLoginAccount_;
  Lib::SqliteStatement loginAccount_;
  Lib::SqliteStatement identitiesOf_;
  Lib::SqliteStatement uuid_;
  Lib::SqliteStatement addUuid_;

  // Portal accounts: the account of a checked identity, found or made
  // (inside the caller's transaction), and the tables' statements, prepared
  // after the tables are made.
  std::optional<LoginAccount> CheckedLogIn(std::string_view fromType, std::string_view fromId,
                                           std::string_view fromToken);
  static Lib::SqliteDatabase& WithPortalTables(Lib::SqliteDatabase& database);
  Lib::SqliteStatement dovraHash_{WithPortalTables(database_), "SELECT pass_hash FROM DovraAccount WHERE account = ?1"};
  Lib::SqliteStatement addDovra_{database_, "INSERT INTO DovraAccount (account, pass_hash) VALUES (?1, ?2)"};
  Lib::SqliteStatement setDovraHash_{database_, "UPDATE DovraAccount SET pass_hash = ?2 WHERE account = ?1"};
  Lib::SqliteStatement dovraOf_{
      database_, "SELECT from_id FROM LoginIdentity WHERE auto_id = ?1 AND from_type = 'dovra' ORDER BY from_id"};
  Lib::SqliteStatement portalToken_{database_, "SELECT user_token FROM PortalUser WHERE portal_id = ?1"};
  Lib::SqliteStatement addPortal_{database_,
                                  "INSERT OR REPLACE INTO PortalUser (portal_id, user_token) VALUES (?1, ?2)"};
};

}  // namespace PlatformServer
