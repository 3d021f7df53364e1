// The socket client's reading of table-discovery replies on any JSON text:
// connect info and table info give 0 with a host, or a reply status or a
// parse-error code with no address, or raise a
// std::exception that the client reports as -1; the table list gives rows
// whose table id holds no "/" and whose host is one of the row's addresses.

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "sdk/socket/TableReplies.h"

using Velk::TableReplies;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<TableReplies::Json> reply = Velk::Wire::ParseJson(text);
  if (!reply) return 0;
  for (int bits = 0; bits < 8; ++bits) {
    const TableReplies::Transport transport{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
    try {
      const TableReplies::ConnectInfo info = TableReplies::ReadConnectInfo(*reply, transport);
      if (info.status == 0) {
        FUZZ_CHECK(!info.ip.empty());
        FUZZ_CHECK(info.msg.empty());
        if (!transport.gameUrlSecure) FUZZ_CHECK(!info.isWebSocketSecure);
      } else {
        // A reply status or a parse-error code: no address either way.
        FUZZ_CHECK(info.ip.empty() && info.port == 0 && !info.isWebSocketSecure);
      }
    } catch (const std::exception&) {
    }
    try {
      const TableReplies::TablesList list = TableReplies::ReadTablesList(*reply, transport);
      if (list.status != 0) FUZZ_CHECK(list.tables.empty());
      for (const Velk::TableInfo& row : list.tables) {
        FUZZ_CHECK(row.tableID.find('/') == std::string::npos);
        FUZZ_CHECK(row.table_type.empty());
        if (!transport.isWebSocket) FUZZ_CHECK(row.url.rfind(row.ip + ":", 0) == 0);
        if (!transport.gameUrlSecure) FUZZ_CHECK(!row.isWebSocketSecure);
      }
    } catch (const std::exception&) {
    }
  }
  return 0;
}
