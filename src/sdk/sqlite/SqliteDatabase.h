#pragma once
// SqliteDatabase: one SQLite connection, under the rules every store of the
// SDK and of the local servers keeps:
//   - every statement is prepared, and takes its values as bound parameters,
//     never as text spliced into the SQL;
//   - a statement is reset as soon as it has run (SqliteStatement), so that
//     no connection keeps a read or write lock between two calls and other
//     connections to the same file are never blocked by an idle one;
//   - another process's lock is waited for a short while (kBusyTimeoutMs)
//     and then reported as an error, never waited for without end;
//   - a change of several rows is one transaction (SqliteTransaction);
//   - the file keeps a write-ahead log (journal_mode WAL) with a full sync of
//     it at every commit: a committed transaction survives a crash of the
//     process or of the machine, an interrupted one leaves no trace, and a
//     commit costs one sync of the disk instead of the three or four of a
//     rollback journal. Readers and the one writer do not block each other.
// Every failure raises SqliteError with SQLite's message and the file's path.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;

namespace Lib {

class SqliteError : public std::runtime_error {
 public:
  SqliteError(const std::string& message, int code) : std::runtime_error(message), code_(code) {}
  // SQLite's primary result code (SQLITE_BUSY, SQLITE_NOTADB, ...).
  int Code() const { return code_; }

 private:
  int code_;
};

class SqliteStatement;

class SqliteDatabase {
 public:
  static constexpr int kBusyTimeoutMs = 250;

  // Opens the file read-write, creating it when missing, and sets its
  // journal. A file that is not a database is found by the first statement
  // (SQLITE_NOTADB) and is never written.
  explicit SqliteDatabase(std::filesystem::path path, int busyTimeoutMs = kBusyTimeoutMs);
  SqliteDatabase(const SqliteDatabase&) = delete;
  SqliteDatabase& operator=(const SqliteDatabase&) = delete;
  ~SqliteDatabase();

  const std::filesystem::path& Path() const { return path_; }
  sqlite3* Connection() const { return db_; }

  // Prepares, runs and finalises one statement without parameters (schema
  // statements).
  void Execute(std::string_view sql);

  // The error of the last failed call of this connection, as SqliteError.
  [[noreturn]] void Fail(std::string_view what, int code) const;

 private:
  friend class SqliteTransaction;
  std::filesystem::path path_;
  sqlite3* db_ = nullptr;
  // The transaction statements, prepared once.
  std::unique_ptr<SqliteStatement> begin_;
  std::unique_ptr<SqliteStatement> commit_;
  std::unique_ptr<SqliteStatement> rollback_;
};

}  // namespace Lib
