#pragma once
// SqliteStatement: a prepared statement of a SqliteDatabase, whose values are
// bound as parameters ?1, ?2, ... and which is reset (and its bindings
// cleared) as soon as each run is over, whether the run succeeded or not.

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3_stmt;

namespace Lib {

class SqliteDatabase;

class SqliteStatement {
 public:
  SqliteStatement(SqliteDatabase& database, std::string_view sql);
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;
  ~SqliteStatement();

  // Runs the statement to its end, discarding any rows.
  void Run(std::initializer_list<std::string_view> parameters = {});
  // The first column of the first row as text; nothing when there is no row
  // (a NULL value reads as the empty text).
  std::optional<std::string> QueryText(std::initializer_list<std::string_view> parameters = {});
  // Every row, as the texts of its columns.
  std::vector<std::vector<std::string>> QueryRows(std::initializer_list<std::string_view> parameters = {});

 private:
  void Bind(std::initializer_list<std::string_view> parameters);
  // Steps once; true for a row, false at the end.
  bool Step();
  void Reset();

  SqliteDatabase& database_;
  sqlite3_stmt* statement_ = nullptr;
  std::string sql_;
};

}  // namespace Lib
