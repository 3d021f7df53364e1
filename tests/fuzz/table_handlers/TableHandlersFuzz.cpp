// The local servers' table handlers on any decoded JSON: every HTTP table
// command and every socket table request answers an object with an integer
// "status", a page never holds more rows than asked for (nor more than the
// bound), and a table never seats more than two players.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzCheck.h"
#include "platformserver/TableCommands.h"

using PlatformServer::TableCommands;
using PlatformServer::TableStore;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<TableStore::Json> request = Velk::Wire::ParseJson(text);
  if (!request) return 0;
  TableStore tables;
  tables.SetAddresses({"127.0.0.1:7001", "127.0.0.1:7080", "127.0.0.1:7443"});
  tables.New("8ball", "a");
  tables.New("8ball", "b");
  tables.Join("2", "c");
  for (const char* player : {"a", "d", "e"}) {
    for (const char* cmd : {"any", "new", "join"}) {
      const std::optional<TableStore::Json> answer = TableCommands::Socket(tables, cmd, *request, player);
      FUZZ_CHECK(answer && answer->is_object() && (*answer)["status"].is_number_integer());
      if ((*answer)["status"] == 0) FUZZ_CHECK((*answer)["players"].size() <= TableStore::kSeats);
    }
  }
  for (const char* cmd : {"connect", "tables", "table"}) {
    const std::optional<TableStore::Json> answer = TableCommands::Http(tables, cmd, *request);
    FUZZ_CHECK(answer && answer->is_object() && (*answer)["status"].is_number_integer());
    if (std::string_view(cmd) == "tables") {
      const auto& rows = (*answer)["tables"];
      FUZZ_CHECK(rows.is_array() && rows.size() <= static_cast<std::size_t>(TableCommands::kMaxLimit));
      if (request->is_object() && request->contains("limit") && (*request)["limit"].is_number_integer() &&
          (*request)["limit"].get<int64_t>() >= 1) {
        FUZZ_CHECK(static_cast<int64_t>(rows.size()) <= (*request)["limit"].get<int64_t>());
      }
    }
  }
  return 0;
}
