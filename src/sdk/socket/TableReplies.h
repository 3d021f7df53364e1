#pragma once
// TableReplies: how the socket client reads the platform's table-discovery
// replies (connect info, table info, table list), apart from the network.
//
// An address text is a host, ":" and a port, split at the last ":" (so a
// bare IPv6 host keeps its colons); it is malformed without a ":" or with
// the ":" first. The port is a 32-bit decimal number with nothing around it.
//
// The server may offer, besides the raw-TCP "url", WebSocket addresses:
// "surl" (secure), "wsurl" (plain), "ws6url" (IPv6) and "wss6url" (secure
// IPv6). The connection is secure when a secure address is offered and the
// platform's base URL starts with "https" in any letter case. A raw-TCP
// client always connects to "url". A WebSocket client takes, each later rule
// overriding the earlier ones: "surl" when secure, "wsurl" when not secure,
// "ws6url" when it prefers IPv6, "wss6url" when it prefers IPv6 and is
// secure.
//
// Connect info and table info ("status", "msg", "url", the four optional
// addresses): a non-zero "status" gives that status and "msg"; a malformed
// address gives its own code (-2 "url", -3 "surl", -4 "wsurl", -5 "ws6url",
// -6 "wss6url", message "<name> parse error"); otherwise 0 with the chosen
// host and port. A reply that cannot be read (no "status" or "url", a value
// of the wrong kind, a port that does not parse) raises: the caller reports
// it with code -1.
//
// Table list ("status", "msg", "tables": rows [address "host:port/id",
// players, secure, IPv6, secure IPv6, plain], the last four optional): a row
// whose first element is not a text, or whose address is malformed, is
// skipped; an optional address that is not a well-formed text is not used
// (a text is still kept in its field). The list raises (code -1) for a row
// that is not an array, has fewer than two elements, lacks the "/" and table
// id, or has a port or player count that does not parse, and for a missing
// "tables".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/socket/TableInfo.h"
#include "sdk/wire/Json.h"

namespace Velk {

class TableReplies {
 public:
  using Json = Wire::Json;

  static constexpr int32_t kUrlParseError = -2;
  static constexpr int32_t kSurlParseError = -3;
  static constexpr int32_t kWsurlParseError = -4;
  static constexpr int32_t kWs6urlParseError = -5;
  static constexpr int32_t kWss6urlParseError = -6;

  struct Transport {
    bool isWebSocket = false;
    bool isIPV6 = false;
    bool gameUrlSecure = false;
  };

  struct Address {
    std::string host;
    std::string port;  // the text after the last ":"
  };

  struct ConnectInfo {
    int32_t status = 0;
    std::string ip;
    int32_t port = 0;
    std::string msg;
    bool isWebSocketSecure = false;
  };

  struct TablesList {
    int32_t status = 0;
    std::vector<TableInfo> tables;
    std::string msg;
  };

  // The host and port text; nothing when malformed.
  static std::optional<Address> SplitAddress(std::string_view text);
  // The port; raises std::invalid_argument when it does not parse.
  static int32_t ParsePort(std::string_view text);
  static bool IsSecureUrl(std::string_view gameUrl);

  static ConnectInfo ReadConnectInfo(const Json& data, const Transport& transport);
  static TablesList ReadTablesList(const Json& data, const Transport& transport);
};

}  // namespace Velk
