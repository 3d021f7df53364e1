#include "sdk/sqlite/SqliteTransaction.h"

#include <exception>

#include "sdk/sqlite/SqliteDatabase.h"
#include "sdk/sqlite/SqliteStatement.h"

namespace Lib {

SqliteTransaction::SqliteTransaction(SqliteDatabase& database) : database_(database) { database_.begin_->Run(); }

SqliteTransaction::~SqliteTransaction() {
  if (!open_) return;
  try {
    database_.rollback_->Run();
  } catch (const std::exception&) {
    // SQLite rolls back by itself whatever it could not finish; a failed
    // ROLLBACK leaves no transaction open.
  }
}

void SqliteTransaction::Commit() {
  database_.commit_->Run();
  open_ = false;
}

}  // namespace Lib
