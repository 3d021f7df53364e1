// AccountStore's portal accounts: "dovra" names with their password hashes,
// and the portal users the tests add.
//
// Every change is one transaction, as in the rest of the store. A "dovra"
// identity in LoginIdentity carries the account's current hash as its token
// (a change of password rewrites both in one transaction), but the check is
// always against DovraAccount: a registration, not the first login, makes
// the name. A portal identity's token is the portal user's; the check is
// against PortalUser.

#include "platformserver/AccountStore.h"

#include "sdk/sqlite/SqliteTransaction.h"

namespace PlatformServer {

Lib::SqliteDatabase& AccountStore::WithPortalTables(Lib::SqliteDatabase& database) {
  database.Execute(
      "CREATE TABLE IF NOT EXISTS DovraAccount (account TEXT PRIMARY KEY NOT NULL, pass_hash TEXT NOT NULL)");
  database.Execute(
      "CREATE TABLE IF NOT EXISTS PortalUser (portal_id TEXT PRIMARY KEY NOT NULL, user_token TEXT NOT NULL)");
  return database;
}

AccountStore::RegisterOutcome AccountStore::RegisterDovra(std::string_view account, std::string_view passwordHash) {
  if (account.empty() || passwordHash.empty()) return RegisterOutcome::Refused;
  Lib::SqliteTransaction transaction(database_);
  if (dovraHash_.QueryText({account})) return RegisterOutcome::Taken;
  addDovra_.Run({account, passwordHash});
  transaction.Commit();
  return RegisterOutcome::Registered;
}

bool AccountStore::DovraMatches(std::string_view account, std::string_view passwordHash) {
  const std::optional<std::string> hash = dovraHash_.QueryText({account});
  return hash.has_value() && !passwordHash.empty() && *hash == passwordHash;
}

AccountStore::ChangeOutcome AccountStore::ChangeDovraPassword(std::string_view autoId, std::string_view oldHash,
                                                              std::string_view newHash) {
  if (newHash.empty()) return ChangeOutcome::Refused;
  Lib::SqliteTransaction transaction(database_);
  const std::optional<std::string> account = dovraOf_.QueryText({autoId});
  if (!account) return ChangeOutcome::NoDovraAccount;
  if (!DovraMatches(*account, oldHash)) return ChangeOutcome::WrongPassword;
  setDovraHash_.Run({*account, newHash});
  setIdentityToken_.Run({"dovra", *account, newHash});
  transaction.Commit();
  return ChangeOutcome::Changed;
}

void AccountStore::AddPortalUser(std::string_view portalId, std::string_view userToken) {
  Lib::SqliteTransaction transaction(database_);
  addPortal_.Run({portalId, userToken});
  transaction.Commit();
}

bool AccountStore::PortalUserMatches(std::string_view portalId, std::string_view userToken) {
  const std::optional<std::string> token = portalToken_.QueryText({portalId});
  return token.has_value() && !userToken.empty() && *token == userToken;
}

std::optional<LoginAccount> AccountStore::CheckedLogIn(std::string_view fromType, std::string_view fromId,
                                                       std::string_view fromToken) {
  const std::vector<std::vector<std::string>> rows = identity_.QueryRows({fromType, fromId});
  if (!rows.empty()) return AccountOf(rows[0][1]);
  LoginAccount account = MakeAccount();
  addIdentity_.Run({fromType, fromId, fromToken, account.autoId});
  return account;
}

std::optional<LoginAccount> AccountStore::PortalLogIn(std::string_view fromType, std::string_view portalId,
                                                      std::string_view userToken) {
  if (fromType.empty() || portalId.empty() || !PortalUserMatches(portalId, userToken)) return std::nullopt;
  Lib::SqliteTransaction transaction(database_);
  std::optional<LoginAccount> account = CheckedLogIn(fromType, portalId, userToken);
  transaction.Commit();
  return account;
}

AccountStore::BindOutcome AccountStore::BindPortal(std::string_view autoId, std::string_view fromType,
                                                   std::string_view portalId, std::string_view userToken) {
  if (!AccountOf(autoId)) return BindOutcome::UnknownAccount;
  if (fromType.empty() || portalId.empty() || !PortalUserMatches(portalId, userToken)) {
    return BindOutcome::TakenOrRefused;
  }
  Lib::SqliteTransaction transaction(database_);
  const std::vector<std::vector<std::string>> rows = identity_.QueryRows({fromType, portalId});
  if (!rows.empty()) {
    if (rows[0][1] != autoId) return BindOutcome::TakenOrRefused;
    setIdentityToken_.Run({fromType, portalId, userToken});
  } else {
    addIdentity_.Run({fromType, portalId, userToken, autoId});
  }
  transaction.Commit();
  return BindOutcome::Bound;
}

}  // namespace PlatformServer
