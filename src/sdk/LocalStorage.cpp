/*
 * Keeps string pairs in one SQLite table behind a write-back cache. Sets and deletes touch only
 * m_tempDict, reads look there before the table, and Flush moves the pending entries to the
 * database in one transaction. The constructor may first lay down a template from the packaged
 * files, then opens the database and makes the table and its statements. The destructor flushes
 * what is left.
 */
#include "sdk/LocalStorage.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "engine/Application.h"
#include "engine/Log.h"
#include "sdk/VelkDebug.h"
#include "sdk/sqlite/SqliteTransaction.h"

namespace Lib {

// The three statements work on one connection and must not outlive it. LSKeyValue has to exist
// before they are made, since SQLite cannot prepare a statement on a missing table.
struct LocalStorage::Statements {
  explicit Statements(SqliteDatabase& db)
      : select(db, "SELECT value FROM LSKeyValue WHERE key = ?1"),
        upsert(db, "INSERT OR REPLACE INTO LSKeyValue (key, value) VALUES (?1, ?2)"),
        remove(db, "DELETE FROM LSKeyValue WHERE key = ?1") {}
  SqliteStatement select;
  SqliteStatement upsert;
  SqliteStatement remove;
};

namespace {

void CheckName(std::string_view name) {
  // The name is joined to the data folder: a slash or ".." would lead out of it, and a NUL would
  // cut the path short in C calls.
  if (name.empty() || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
      name.find('\0') != std::string_view::npos) {
    throw std::invalid_argument("LocalStorage: \"" + std::string(name) + "\" is not a store name");
  }
}

[[noreturn]] void FailCopy(const std::filesystem::path& path, const std::string& what) {
  throw SqliteError("LocalStorage: cannot copy the template into " + path.string() + ": " + what, SQLITE_IOERR);
}

// Writes the bytes to a temporary file beside the store, flushes it to the
// disk and renames it into place, then flushes the folder: the store file
// appears whole or not at all.
void WriteWhole(const std::filesystem::path& path, const std::string& bytes) {
  // mkstemp writes the chosen name over the X's, so from then on pattern holds the temporary
  // file's real path.
  std::string pattern = path.string() + ".tmp-XXXXXX";
  const int fd = mkstemp(pattern.data());
  if (fd < 0) FailCopy(path, std::strerror(errno));
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    // Zero bytes written counts as a failure too; otherwise the loop might never end.
    if (n <= 0) {
      // The reason is saved first because close and unlink can change errno.
      const std::string error = std::strerror(errno);
      close(fd);
      unlink(pattern.c_str());
      FailCopy(path, error);
    }
    written += static_cast<std::size_t>(n);
  }
  // The steps stop at the first failure, so the rename happens only once the bytes are flushed and
  // the file is closed.
  if (fsync(fd) != 0 || close(fd) != 0 || std::rename(pattern.c_str(), path.c_str()) != 0) {
    const std::string error = std::strerror(errno);
    unlink(pattern.c_str());
    FailCopy(path, error);
  }
  // Flushing the folder makes the new name itself last through a crash. A failure here is ignored,
  // since the complete file is already in place.
  const int folder = open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY);
  if (folder >= 0) {
    fsync(folder);
    close(folder);
  }
}

void CopyTemplate(const std::filesystem::path& path, std::string_view name) {
  Engine::Log::Info("Database not in Persistent path");
  std::ifstream in(Engine::Application::AssetsPath() / name, std::ios::binary);
  // A missing or empty template is no error: nothing is copied, and the constructor goes on to
  // open the store.
  if (!in) return;
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.empty()) return;
  WriteWhole(path, bytes);
  Engine::Log::Info("Database written");
}

}  // namespace

LocalStorage::LocalStorage(std::string_view storeName) {
  CheckName(storeName);
  const std::filesystem::path folder = Engine::Application::DataPath();
  std::filesystem::create_directories(folder);
  const std::filesystem::path path = folder / storeName;
  m_dbPath = path.string();
  // The template is used only when no store exists, so saved data is not replaced by it.
  if (!std::filesystem::exists(path)) CopyTemplate(path, storeName);
  try {
    m_connection = std::make_unique<SqliteDatabase>(path);
    m_connection->Execute("CREATE TABLE IF NOT EXISTS LSKeyValue (key TEXT PRIMARY KEY NOT NULL, value TEXT)");
    statements_ = std::make_unique<Statements>(*m_connection);
  } catch (const SqliteError& e) {
    // Only this code gets its own message; other SQLite errors pass on unchanged.
    if (e.Code() == SQLITE_NOTADB) {
      throw SqliteError("LocalStorage: " + m_dbPath + " is not a database; the file is left as it is", e.Code());
    }
    throw;
  }
}

LocalStorage::~LocalStorage() {
  // An exception leaving a destructor would end the program, so a failed flush is only logged. The
  // count is still right then, because Flush drops entries only after its commit.
  try {
    Flush();
  } catch (const std::exception& e) {
    Velk::VelkDebug::LogError("LocalStorage: " + std::to_string(PendingCount()) + " entries of " + m_dbPath +
                              " were not saved: " + e.what());
  }
  // Statements are released before the connection they belong to.
  statements_.reset();
  m_connection.reset();
}

void LocalStorage::SetString(std::string_view key, std::string_view value) {
  // One entry is kept per key and the last change wins: a set followed by a delete leaves a single
  // pending delete.
  m_tempDict.insert_or_assign(std::string(key), LSTempData::Write(std::string(value)));
}

void LocalStorage::DeleteKey(std::string_view key) { m_tempDict.insert_or_assign(std::string(key), LSTempData::Delete()); }

std::string LocalStorage::GetString(std::string_view key) {
  const auto cached = m_tempDict.find(key);
  // Unsaved changes are seen at once. A pending delete holds an empty value, so it reads the same
  // as a key that is not stored.
  if (cached != m_tempDict.end()) return cached->second.value;
  return statements_->select.QueryText({key}).value_or(std::string());
}

void LocalStorage::Flush() {
  if (PendingCount() == 0) return;
  SqliteTransaction transaction(*m_connection);
  for (const auto& [key, entry] : m_tempDict) {
    if (!entry.isWaitSave) continue;
    if (entry.isWaitDelete) {
      statements_->remove.Run({key});
    } else {
      statements_->upsert.Run({key, entry.value});
    }
  }
  transaction.Commit();
  // Reached only after the commit has succeeded: if a statement throws midway, all entries stay
  // pending and the next Flush runs them again.
  std::erase_if(m_tempDict, [](const auto& item) { return item.second.isWaitSave; });
}

std::size_t LocalStorage::PendingCount() const {
  std::size_t pending = 0;
  for (const auto& item : m_tempDict) pending += item.second.isWaitSave ? 1 : 0;
  return pending;
}

}  // namespace Lib
