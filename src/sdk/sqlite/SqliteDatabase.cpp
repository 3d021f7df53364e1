/*
 * Opens one SQLite connection, sets its journal and prepares the transaction statements kept for
 * SqliteTransaction. Execute runs a temporary SqliteStatement, whose failures come back through
 * Fail. The kept statements are released before the handle they were prepared on.
 */
#include "sdk/sqlite/SqliteDatabase.h"

#include <sqlite3.h>

#include <string>

#include "sdk/sqlite/SqliteStatement.h"

namespace Lib {

SqliteDatabase::SqliteDatabase(std::filesystem::path path, int busyTimeoutMs) : path_(std::move(path)) {
  const int rc = sqlite3_open_v2(path_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                 nullptr);
  if (rc != SQLITE_OK) {
    const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
    // A failed open can still leave a handle; its message is copied before the close.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw SqliteError("cannot open " + path_.string() + ": " + message, rc & 0xFF);
  }
  sqlite3_extended_result_codes(db_, 0);
  sqlite3_busy_timeout(db_, busyTimeoutMs);
  // A throwing constructor never reaches the destructor, so the catch releases everything itself.
  try {
    Execute("PRAGMA journal_mode=WAL");
    Execute("PRAGMA synchronous=FULL");
    begin_ = std::make_unique<SqliteStatement>(*this, "BEGIN IMMEDIATE");
    commit_ = std::make_unique<SqliteStatement>(*this, "COMMIT");
    rollback_ = std::make_unique<SqliteStatement>(*this, "ROLLBACK");
  } catch (...) {
    begin_.reset();
    commit_.reset();
    rollback_.reset();
    sqlite3_close_v2(db_);
    db_ = nullptr;
    throw;
  }
}

SqliteDatabase::~SqliteDatabase() {
  begin_.reset();
  commit_.reset();
  rollback_.reset();
  sqlite3_close_v2(db_);
}

void SqliteDatabase::Execute(std::string_view sql) {
  SqliteStatement statement(*this, sql);
  statement.Run();
}

// The mask keeps the primary code: extended 517 becomes 5, SQLITE_BUSY.
void SqliteDatabase::Fail(std::string_view what, int code) const {
  throw SqliteError(std::string(what) + ": " + sqlite3_errmsg(db_) + " (" + path_.string() + ")", code & 0xFF);
}

}  // namespace Lib
