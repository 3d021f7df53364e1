#pragma once
// SqliteTransaction: one write transaction of a SqliteDatabase. It begins
// IMMEDIATE, taking the write lock at once (waiting at most the connection's
// busy time-out), so that a change either finds the file free or fails
// before writing anything. Commit ends it; a transaction left without a
// commit (an exception on the way) is rolled back, leaving the file as it
// was before it began.

namespace Lib {

class SqliteDatabase;

class SqliteTransaction {
 public:
  explicit SqliteTransaction(SqliteDatabase& database);
  SqliteTransaction(const SqliteTransaction&) = delete;
  SqliteTransaction& operator=(const SqliteTransaction&) = delete;
  ~SqliteTransaction();

  void Commit();

 private:
  SqliteDatabase& database_;
  bool open_ = true;
};

}  // namespace Lib
