#pragma once
// TableInfo: one row of a table list as the socket client reads it (see
// TableReplies): the row's address text, the host and port chosen for this
// client's transport, the table id, the player count, the row's WebSocket
// addresses as given, and whether the secure address is the one to use.

#include <cstdint>
#include <string>

namespace Velk {

struct TableInfo {
  std::string url;         // host, ":", port, "/", table id, as the row gives it
  std::string ip;          // the chosen host
  int32_t port = 0;        // the chosen port
  std::string tableID;     // between the first and second "/" after the port
  std::string table_type;  // not filled by the list
  int32_t players = 0;
  std::string wssurl;
  std::string wsurl;
  std::string ws6url;
  std::string wss6url;
  bool isWebSocketSecure = false;
  friend bool operator==(const TableInfo&, const TableInfo&) = default;
};

}  // namespace Velk
