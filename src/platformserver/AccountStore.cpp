/*
 * Keeps platform accounts, login identities and device UUIDs in one SQLite file, through
 * statements prepared once in the constructor and reused by the methods. LogIn maps an identity to
 * an account and makes one when the identity is new. The auto id and invite code it returns then
 * pass Authenticate, which Bind uses before it attaches further identities. An account made by a
 * login spans LoginAccount and Account under the same id, and AccountOf joins the two. Methods
 * that write open a transaction first and commit last; paths that return early have written
 * nothing.
 */
#include "platformserver/AccountStore.h"

#include <sqlite3.h>

#include <random>

#include "sdk/wire/Guid.h"

#include "sdk/sqlite/SqliteTransaction.h"

namespace PlatformServer {

namespace {

// Made before the database opens the file.
const std::filesystem::path& MadeFolder(const std::filesystem::path& folder) {
  // SQLite creates a missing file but not a missing folder. Missing parents are made too, an
  // existing folder is accepted, and a failure throws std::filesystem::filesystem_error.
  std::filesystem::create_directories(folder);
  return folder;
}

// The table is made before the statements that use it are prepared. A
// commit of the servers' store is not flushed to the disk on its own: in the
// write-ahead log that keeps every commit whole and survives the end of the
// process, and only a crash of the machine may take the latest ones back,
// which a local stand-in server can afford (a login then makes its account
// in about a millisecond instead of one disk flush).
Lib::SqliteDatabase& WithTable(Lib::SqliteDatabase& database) {
  database.Execute("PRAGMA synchronous=NORMAL");
  database.Execute(
      "CREATE TABLE IF NOT EXISTS Account (velk_id TEXT PRIMARY KEY NOT NULL, velk_token TEXT NOT NULL)");
  // The text primary key leaves the table its implicit rowid, which nextAutoId_ counts from.
  // Declaring the table WITHOUT ROWID would break the numbering.
  database.Execute(
      "CREATE TABLE IF NOT EXISTS LoginAccount (auto_id TEXT PRIMARY KEY NOT NULL, invite_code TEXT NOT NULL)");
  database.Execute(
      "CREATE TABLE IF NOT EXISTS LoginIdentity (from_type TEXT NOT NULL, from_id TEXT NOT NULL, "
      "from_token TEXT NOT NULL, auto_id TEXT NOT NULL, PRIMARY KEY (from_type, from_id))");
  database.Execute("CREATE TABLE IF NOT EXISTS DeviceUuid (mac_id TEXT PRIMARY KEY NOT NULL, uuid TEXT NOT NULL)");
  return database;
}

// The alphabet has 24 letters and 8 digits, leaving out I, O, 0 and 1, which are easily confused.
// sizeof also counts the terminating zero, so 33 - 1 = 32 characters can be picked, and an
// 8-character code has 32^8 possible values, about 1.1 million million.
std::string RandomText(std::size_t length) {
  static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
  std::random_device device;
  std::string text(length, '\0');
  for (char& c : text) c = kAlphabet[device() % (sizeof kAlphabet - 1)];
  return text;
}

constexpr std::size_t kInviteCodeLength = 8;
constexpr std::size_t kTokenLength = 32;

}  // namespace

// Members are initialised in the order the header declares them, whatever the order here.
// database_ must stay first and upsert_ must stay the first statement, because its initialiser
// runs WithTable and the later statements need those tables to prepare. In nextAutoId_, MAX over
// an empty table is NULL, which COALESCE turns into 0, so the first id is 0 + 100001 = 100001;
// with rowid 3 as the highest, the next is 100004.
AccountStore::AccountStore(const std::filesystem::path& dataFolder)
    : database_(MadeFolder(dataFolder) / kFileName),
      upsert_(WithTable(database_), "INSERT OR REPLACE INTO Account (velk_id, velk_token) VALUES (?1, ?2)"),
      remove_(database_, "DELETE FROM Account WHERE velk_id = ?1"),
      token_(database_, "SELECT velk_token FROM Account WHERE velk_id = ?1"),
      all_(database_, "SELECT velk_id, velk_token FROM Account ORDER BY velk_id"),
      identity_(database_, "SELECT from_token, auto_id FROM LoginIdentity WHERE from_type = ?1 AND from_id = ?2"),
      addIdentity_(database_,
                   "INSERT INTO LoginIdentity (from_type, from_id, from_token, auto_id) VALUES (?1, ?2, ?3, ?4)"),
      setIdentityToken_(database_, "UPDATE LoginIdentity SET from_token = ?3 WHERE from_type = ?1 AND from_id = ?2"),
      nextAutoId_(database_, "SELECT COALESCE(MAX(rowid), 0) + 100001 FROM LoginAccount"),
      addLoginAccount_(database_, "INSERT INTO LoginAccount (auto_id, invite_code) VALUES (?1, ?2)"),
      loginAccount_(database_,
                    "SELECT LoginAccount.invite_code, Account.velk_token FROM LoginAccount JOIN Account "
                    "ON Account.velk_id = LoginAccount.auto_id WHERE LoginAccount.auto_id = ?1"),
      identitiesOf_(database_,
                    "SELECT from_type || '/' || from_id FROM LoginIdentity WHERE auto_id = ?1 "
                    "ORDER BY from_type, from_id"),
      uuid_(database_, "SELECT uuid FROM DeviceUuid WHERE mac_id = ?1"),
      addUuid_(database_, "INSERT INTO DeviceUuid (mac_id, uuid) VALUES (?1, ?2)") {}

// For an account made by a login this replaces the platform token that later logins return, while
// its invite code stays as it was.
void AccountStore::AddAccount(std::string_view velkId, std::string_view velkToken) {
  Lib::SqliteTransaction transaction(database_);
  upsert_.Run({velkId, velkToken});
  transaction.Commit();
}

bool AccountStore::RemoveAccount(std::string_view velkId) {
  Lib::SqliteTransaction transaction(database_);
  remove_.Run({velkId});
  // sqlite3_changes reports the latest write on this connection, so it must be read straight after
  // the DELETE, before another statement changes the count. It is 0 for an unknown id.
  const bool removed = sqlite3_changes(database_.Connection()) > 0;
  transaction.Commit();
  return removed;
}

std::optional<std::string> AccountStore::TokenOf(std::string_view velkId) { return token_.QueryText({velkId}); }

bool AccountStore::IsAuthorised(std::string_view velkId, std::string_view velkToken) {
  const std::optional<std::string> token = TokenOf(velkId);
  // The has_value test comes first so that an unknown id is not authorised, even with an empty
  // token.
  return token.has_value() && *token == velkToken;
}

// The ids are text and sort as text: "100001" comes before "20". Each row holds the id and then
// the token, as the SELECT lists them, and the strings are moved out of the temporary result.
std::vector<Account> AccountStore::Accounts() {
  std::vector<Account> accounts;
  for (std::vector<std::string>& row : all_.QueryRows()) accounts.push_back({std::move(row[0]), std::move(row[1])});
  return accounts;
}

// The inner join needs a row in both tables. An id added only through AddAccount has no invite
// code and gives nothing here, and so does a login account whose Account row was removed.
std::optional<LoginAccount> AccountStore::AccountOf(std::string_view autoId) {
  std::vector<std::vector<std::string>> rows = loginAccount_.QueryRows({autoId});
  if (rows.empty()) return std::nullopt;
  return LoginAccount{std::string(autoId), std::move(rows[0][0]), std::move(rows[0][1])};
}

// Inside the caller's transaction.
LoginAccount AccountStore::MakeAccount() {
  // The aggregate query yields a row even for an empty table, so the fallback merely repeats the
  // first id. The caller's transaction keeps the two inserts below together; with only one of them
  // stored, AccountOf would not find the account.
  LoginAccount account{nextAutoId_.QueryText().value_or("100001"), RandomText(kInviteCodeLength),
                       RandomText(kTokenLength)};
  addLoginAccount_.Run({account.autoId, account.inviteCode});
  upsert_.Run({account.autoId, account.velkToken});
  return account;
}

std::optional<LoginAccount> AccountStore::LogIn(std::string_view fromType, std::string_view fromId,
                                                std::string_view fromToken) {
  if (fromType.empty() || fromId.empty()) return std::nullopt;
  // Portal accounts: a "dovra" identity logs in with its registered hash.
  if (fromType == "dovra") {
    // CheckedLogIn does not compare tokens, so the hash has to be checked before it is called.
    if (!DovraMatches(fromId, fromToken)) return std::nullopt;
    Lib::SqliteTransaction dovra(database_);
    std::optional<LoginAccount> account = CheckedLogIn(fromType, fromId, fromToken);
    dovra.Commit();
    return account;
  }
  Lib::SqliteTransaction transaction(database_);
  if (fromType == "guest" && fromId == "guest") {
    LoginAccount account = MakeAccount();
    // The row is stored under the new auto id, not under "guest", so guests do not collide on the
    // primary key. If the first guest gets 100001, it returns later as ("guest", "100001", invite
    // code) and takes the known-identity path below.
    addIdentity_.Run({"guest", account.autoId, account.inviteCode, account.autoId});
    transaction.Commit();
    return account;
  }
  const std::vector<std::vector<std::string>> rows = identity_.QueryRows({fromType, fromId});
  if (!rows.empty()) {
    // Columns follow the SELECT: 0 is the token, 1 the auto id. A wrong token ends the login here
    // and does not fall through to making a second account.
    if (rows[0][0] != fromToken) return std::nullopt;
    return AccountOf(rows[0][1]);
  }
  LoginAccount account = MakeAccount();
  addIdentity_.Run({fromType, fromId, fromToken, account.autoId});
  transaction.Commit();
  return account;
}

std::optional<LoginAccount> AccountStore::Authenticate(std::string_view autoId, std::string_view inviteCode) {
  std::optional<LoginAccount> account = AccountOf(autoId);
  if (!account || inviteCode.empty() || account->inviteCode != inviteCode) return std::nullopt;
  return account;
}

// The account is checked first, so a wrong invite code gives UnknownAccount even when the identity
// is taken as well. Guest identities are refused because LogIn makes them itself, one for each
// guest account.
AccountStore::BindOutcome AccountStore::Bind(std::string_view autoId, std::string_view inviteCode,
                                             std::string_view fromType, std::string_view fromId,
                                             std::string_view fromToken) {
  if (!Authenticate(autoId, inviteCode)) return BindOutcome::UnknownAccount;
  if (fromType.empty() || fromId.empty() || fromType == "guest") return BindOutcome::TakenOrRefused;
  // Portal accounts: a "dovra" identity binds with its registered hash.
  if (fromType == "dovra" && !DovraMatches(fromId, fromToken)) return BindOutcome::TakenOrRefused;
  Lib::SqliteTransaction transaction(database_);
  const std::vector<std::vector<std::string>> rows = identity_.QueryRows({fromType, fromId});
  if (!rows.empty()) {
    // An identity belongs to one account. Binding it again to its owner only refreshes the token,
    // while another account's claim leaves the row untouched.
    if (rows[0][1] != autoId) return BindOutcome::TakenOrRefused;
    setIdentityToken_.Run({fromType, fromId, fromToken});
  } else {
    addIdentity_.Run({fromType, fromId, fromToken, autoId});
  }
  transaction.Commit();
  return BindOutcome::Bound;
}

// Lookup and insert share one transaction, and a known device returns before anything is written.
// The id is used exactly as given, so two spellings of one device id get two UUIDs.
std::string AccountStore::DeviceUuid(std::string_view macId) {
  Lib::SqliteTransaction transaction(database_);
  if (std::optional<std::string> known = uuid_.QueryText({macId})) return *known;
  const std::string uuid = Velk::Wire::NewGuid();
  addUuid_.Run({macId, uuid});
  transaction.Commit();
  return uuid;
}

// An unknown account gives an empty list. A guest with id 100001 is listed as "guest/100001".
std::vector<std::string> AccountStore::IdentitiesOf(std::string_view autoId) {
  std::vector<std::string> identities;
  for (std::vector<std::string>& row : identitiesOf_.QueryRows({autoId})) identities.push_back(std::move(row[0]));
  return identities;
}

}  // namespace PlatformServer
