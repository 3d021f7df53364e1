/*
 * Prepares one SQL text and runs it as often as needed, turning SQLite's result codes into values
 * or SqliteError. Run, QueryText and QueryRows share one path: a ResetOnExit guard is set first,
 * Bind fills the parameters, and Step advances until the caller has what it needs. The guard comes
 * before Bind so that a failed bind also leaves the statement clean for the next run.
 */
#include "sdk/sqlite/SqliteStatement.h"

#include <sqlite3.h>

#include "sdk/sqlite/SqliteDatabase.h"

namespace Lib {

namespace {

// Resets the statement when the run is over, however it ends.
class ResetOnExit {
 public:
  explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;
  // Fail has copied SQLite's message into the exception before unwinding reaches this reset, so
  // the text is not lost.
  ~ResetOnExit() {
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
  }

 private:
  sqlite3_stmt* statement_;
};

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  // The length is asked for after the text, so it counts the UTF-8 bytes, and embedded zero bytes
  // survive.
  const int bytes = sqlite3_column_bytes(statement, column);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(bytes));
}

}  // namespace

SqliteStatement::SqliteStatement(SqliteDatabase& database, std::string_view sql) : database_(database), sql_(sql) {
  const int rc = sqlite3_prepare_v2(database_.Connection(), sql_.data(), static_cast<int>(sql_.size()), &statement_,
                                    nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(statement_);
    statement_ = nullptr;
    database_.Fail("cannot prepare \"" + sql_ + "\"", rc);
  }
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(statement_); }

void SqliteStatement::Bind(std::initializer_list<std::string_view> parameters) {
  // SQLite numbers parameters from 1. SQLITE_TRANSIENT makes it copy each value, so the caller's
  // views need not outlive the call.
  int index = 1;
  for (const std::string_view value : parameters) {
    const int rc = sqlite3_bind_text64(statement_, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
    if (rc != SQLITE_OK) database_.Fail("cannot bind parameter " + std::to_string(index) + " of \"" + sql_ + "\"", rc);
    ++index;
  }
}

bool SqliteStatement::Step() {
  const int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  database_.Fail("\"" + sql_ + "\" failed", rc);
}

void SqliteStatement::Run(std::initializer_list<std::string_view> parameters) {
  ResetOnExit reset(statement_);
  Bind(parameters);
  while (Step()) {
  }
}

std::optional<std::string> SqliteStatement::QueryText(std::initializer_list<std::string_view> parameters) {
  ResetOnExit reset(statement_);
  Bind(parameters);
  if (!Step()) return std::nullopt;
  // The text is copied into the result before the guard's reset invalidates the column pointer.
  return ColumnText(statement_, 0);
}

std::vector<std::vector<std::string>> SqliteStatement::QueryRows(std::initializer_list<std::string_view> parameters) {
  ResetOnExit reset(statement_);
  Bind(parameters);
  std::vector<std::vector<std::string>> rows;
  const int columns = sqlite3_column_count(statement_);
  while (Step()) {
    std::vector<std::string>& row = rows.emplace_back();
    for (int c = 0; c < columns; ++c) row.push_back(ColumnText(statement_, c));
  }
  return rows;
}

}  // namespace Lib
