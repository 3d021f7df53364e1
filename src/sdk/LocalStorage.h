#pragma once
// LocalStorage: a key-value store of texts in one SQLite file per store, with
// a write-back cache.
//
// The file is "<data folder>/<store name>" and holds one table, LSKeyValue
// (key TEXT PRIMARY KEY NOT NULL, value TEXT), made if missing at every
// open. SetString and DeleteKey only change the cache; GetString reads the
// cache first (a pending delete reads as the empty text), then the file; a
// key never written reads as the empty text. Flush writes the pending
// entries; destruction flushes and closes.
//
// A missing store file is first copied from the template of the same name
// among the app's packaged files (Application::AssetsPath), through a
// temporary file in the data folder renamed into place, so that an
// interrupted copy leaves no partial store; with no template, or an empty
// one, the store starts empty.
//
// Flush is one transaction: every pending entry reaches the file, or none
// does. The entries leave the cache only after the commit; when the flush
// fails (a write refused, another connection's lock held longer than the
// busy time-out, a full disk) it is rolled back, every entry stays pending
// and readable as it was, the file keeps its previous contents, and the
// error is raised (Lib::SqliteError). A later flush writes them all. A
// successful flush leaves the file as writing the entries one statement at a
// time would.
//
// Statements are prepared once with bound values and reset as soon as they
// have run, so an idle store holds no lock on its file: several stores, in
// this process or others, may use one file in turn (each keeps its own
// cache; the file sees a store's writes when that store flushes). Database
// errors of the constructor, GetString and Flush are raised. A file that is
// not a database is refused at open and left as it was. Main thread only.

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/LSTempData.h"
#include "sdk/sqlite/SqliteDatabase.h"
#include "sdk/sqlite/SqliteStatement.h"

namespace Lib {

class LocalStorage {
 public:
  // Opens or creates the store; a name that is not a plain file name (empty,
  // ".", "..", or with a "/") raises std::invalid_argument.
  explicit LocalStorage(std::string_view storeName);
  LocalStorage(const LocalStorage&) = delete;
  LocalStorage& operator=(const LocalStorage&) = delete;
  // Flushes (a failure is logged as an error, the entries are then lost)
  // and closes.
  ~LocalStorage();

  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  std::string GetString(std::string_view key);
  void Flush();

  const std::string& Path() const { return m_dbPath; }
  // Entries waiting to reach the file.
  std::size_t PendingCount() const;

 private:
  struct Statements;

  std::string m_dbPath;
  std::unique_ptr<SqliteDatabase> m_connection;
  std::unique_ptr<Statements> statements_;
  std::map<std::string, LSTempData, std::less<>> m_tempDict;
};

}  // namespace Lib
