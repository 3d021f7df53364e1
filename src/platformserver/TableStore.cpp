/*
 * Keeps the tables in one vector that only grows, in id order, and searches it from the front.
 * Callers get copies made under the mutex, so a table they hold does not follow later seatings.
 * Players are added but not removed, so a full table stays full.
 */
#include "platformserver/TableStore.h"

#include <algorithm>

namespace PlatformServer {

// The caller must hold mutex_; locking it here as well would deadlock, as std::mutex is not
// recursive. The reference lasts only until the next push_back may move the tables, so Any and New
// copy it before they unlock.
TableStore::Table& TableStore::Create(const std::string& type, const std::string& player) {
  tables_.push_back({std::to_string(nextId_++), type, {player}});
  return tables_.back();
}

TableStore::Table TableStore::Any(const std::string& type, const std::string& player) {
  std::lock_guard lock(mutex_);
  // A full pass for the player's own table comes first, even if that table is full; a single pass
  // could seat the player again at an earlier open one.
  for (const Table& table : tables_) {
    if (table.type == type && std::find(table.players.begin(), table.players.end(), player) != table.players.end()) {
      return table;
    }
  }
  for (Table& table : tables_) {
    if (table.type == type && table.Open()) {
      table.players.push_back(player);
      return table;
    }
  }
  return Create(type, player);
}

TableStore::Table TableStore::New(const std::string& type, const std::string& player) {
  std::lock_guard lock(mutex_);
  return Create(type, player);
}

TableStore::Seat TableStore::Join(const std::string& id, const std::string& player, Table* joined) {
  std::lock_guard lock(mutex_);
  const auto it = std::find_if(tables_.begin(), tables_.end(), [&](const Table& t) { return t.id == id; });
  if (it == tables_.end()) return Seat::Unknown;
  // Checked before Open, so a player who already sits at a full table gets Seated rather than
  // Full.
  if (std::find(it->players.begin(), it->players.end(), player) == it->players.end()) {
    if (!it->Open()) return Seat::Full;
    it->players.push_back(player);
  }
  if (joined != nullptr) *joined = *it;
  return Seat::Seated;
}

std::optional<TableStore::Table> TableStore::Find(const std::string& id) const {
  std::lock_guard lock(mutex_);
  const auto it = std::find_if(tables_.begin(), tables_.end(), [&](const Table& t) { return t.id == id; });
  if (it == tables_.end()) return std::nullopt;
  return *it;
}

std::vector<TableStore::Table> TableStore::OpenTables(const std::string& type, std::size_t limit,
                                                      std::size_t page) const {
  std::lock_guard lock(mutex_);
  std::vector<Table> rows;
  // The zero test guards the division, and the page bound keeps the product below from
  // overflowing. With 45 tables and a limit of 20, 45 / 20 = 2, so page 3 skips 40 open tables and
  // page 4 returns empty at once.
  if (limit == 0 || page == 0 || page - 1 > tables_.size() / limit) return rows;
  const std::size_t skip = (page - 1) * limit;
  std::size_t seen = 0;
  for (const Table& table : tables_) {
    if (!table.Open() || (!type.empty() && table.type != type)) continue;
    if (seen++ < skip) continue;
    rows.push_back(table);
    if (rows.size() == limit) break;
  }
  return rows;
}

std::size_t TableStore::Count() const {
  std::lock_guard lock(mutex_);
  return tables_.size();
}

void TableStore::SetAddresses(Addresses addresses) {
  std::lock_guard lock(mutex_);
  addresses_ = std::move(addresses);
}

TableStore::Addresses TableStore::GetAddresses() const {
  std::lock_guard lock(mutex_);
  return addresses_;
}

void TableStore::SetScript(Script script) {
  std::lock_guard lock(mutex_);
  script_ = std::move(script);
}

std::optional<TableStore::Scripted> TableStore::ScriptFor(const std::string& cmdName, const Json& cmdData) const {
  // The script runs on a copy, outside the lock, so it may call the store itself without deadlock,
  // and a SetScript meanwhile does not destroy the function being run.
  Script script;
  {
    std::lock_guard lock(mutex_);
    script = script_;
  }
  return script ? script(cmdName, cmdData) : std::nullopt;
}

}  // namespace PlatformServer
