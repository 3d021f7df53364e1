#pragma once
// TableStore: the game tables of the local platform servers, in memory,
// shared by the socket server (which seats players) and the HTTP server
// (which tells where the tables are). Every table has two seats; a table
// with a free seat is open. Ids are decimal numbers from 1, never reused
// while the store lives.
//
// The store also keeps the addresses the servers hand out ("host:port": the
// raw-TCP socket server, and the WebSocket ones when there are any), and a
// script through which a test makes a table command answer late, with
// another status and message, or with other addresses.
//
// Every operation is safe from any thread.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "sdk/wire/Json.h"

namespace PlatformServer {

class TableStore {
 public:
  using Json = Velk::Wire::Json;
  static constexpr std::size_t kSeats = 2;

  struct Table {
    std::string id;
    std::string type;
    std::vector<std::string> players;  // platform ids, in the order seated
    bool Open() const { return players.size() < kSeats; }
  };

  // Where the servers are; an empty text is not handed out.
  struct Addresses {
    std::string url;    // raw TCP
    std::string wsurl;  // WebSocket
    std::string surl;   // secure WebSocket
  };

  // What a script makes of one table command: a delay before the answer,
  // then the answer's members replaced or added (a "status" and "msg", or
  // malformed addresses) and members removed.
  struct Scripted {
    int delayMilliseconds = 0;
    Json set = Json::object();
    std::vector<std::string> erase;
  };
  // (command name: "connect", "tables", "table", "any", "new", "join"; its
  // data) → what to do; nothing: the normal answer.
  using Script = std::function<std::optional<Scripted>(const std::string& cmdName, const Json& cmdData)>;

  enum class Seat { Seated, Unknown, Full };

  // An open table of the type that seats the player (one the player already
  // sits at first), else a new one.
  Table Any(const std::string& type, const std::string& player);
  Table New(const std::string& type, const std::string& player);
  // Seats the player at the table (a seated player stays seated).
  Seat Join(const std::string& id, const std::string& player, Table* joined = nullptr);
  std::optional<Table> Find(const std::string& id) const;
  // The open tables of the type (every type when empty), by id, page `page`
  // (from 1) of `limit` rows.
  std::vector<Table> OpenTables(const std::string& type, std::size_t limit, std::size_t page) const;
  std::size_t Count() const;

  void SetAddresses(Addresses addresses);
  Addresses GetAddresses() const;

  void SetScript(Script script);
  std::optional<Scripted> ScriptFor(const std::string& cmdName, const Json& cmdData) const;

 private:
  Table& Create(const std::string& type, const std::string& player);

  mutable std::mutex mutex_;
  std::vector<Table> tables_;  // by id
  uint64_t nextId_ = 1;
  Addresses addresses_;
  Script script_;
};

}  // namespace PlatformServer
