#pragma once
// TableCommands: the local servers' answers to the table commands, apart
// from the network, on a TableStore.
//
// HTTP platform commands of the system "table" (the "cmd_data" answered):
//   "connect" {"type"?}: {"status":0, "url", "wsurl"?, "surl"?}: where to
//             connect for a table of the type; {"status":1, "msg"} when no
//             socket server is there.
//   "tables"  {"type"?, "limit", "page"}: {"status":0, "tables": rows}, the
//             open tables of the type (every type without one), page "page"
//             (from 1) of "limit" rows (at most kMaxLimit; a missing or bad
//             value takes 1 page and kDefaultLimit rows). A row is
//             ["host:port/id", players] and, when there are WebSocket
//             addresses, then the secure one, two IPv6 ones (empty: this
//             server has none) and the plain one.
//   "table"   {"id"}: "connect"'s answer with "id", "type" and "players" of a
//             known table; {"status":1, "msg"} for an unknown one.
// Socket requests of the system "table", from an authorised player (the
// reply's "data"):
//   "any"  {"type"?}: {"status":0, "id", "type", "players"}: an open table of
//          the type (a new one when none).
//   "new"  {"type"?}: the same for a new table.
//   "join" {"id"}: the same, or {"status":1} for an unknown table and
//          {"status":2} for a full one.
// A table's type is the request's "type" text ("" without one). The store's
// script may change any answer (after its delay). No answer carries a token.

#include <cstdint>
#include <optional>
#include <string>

#include "platformserver/TableStore.h"

namespace PlatformServer {

class HttpServer;

class TableCommands {
 public:
  using Json = TableStore::Json;

  static constexpr int kStatusOk = 0;
  static constexpr int kStatusUnknown = 1;
  static constexpr int kStatusFull = 2;
  static constexpr int64_t kDefaultLimit = 20;
  static constexpr int64_t kMaxLimit = 1000;

  // The "cmd_data" of an HTTP command, nothing for a command not of tables.
  static std::optional<Json> Http(TableStore& tables, const std::string& cmdName, const Json& cmdData);
  // The "data" of a socket request of the system "table"; nothing for
  // another command.
  static std::optional<Json> Socket(TableStore& tables, const std::string& cmdName, const Json& data,
                                    const std::string& player);

  // Registers the three HTTP commands with the server.
  static void Install(HttpServer& server, TableStore& tables);
};

}  // namespace PlatformServer
