/*
 * Builds the JSON answers to the table commands from copies of the store's tables and addresses.
 * Http and Socket choose a branch by command name, build the normal answer and pass it through
 * Apply, where the store's script has the last word; a name with no branch returns nothing before
 * the script is asked. Install ties Http to a server through handlers that hold the store by
 * reference, so the store must outlive them.
 */
#include "platformserver/TableCommands.h"

#include <chrono>
#include <thread>

#include "platformserver/HttpServer.h"

namespace PlatformServer {

namespace {

using Json = TableCommands::Json;

std::string Text(const Json& data, const char* name) { return Velk::Wire::MemberText(data, name); }

// Reads a whole number of at least 1 and caps it: with most = 1000, 5000 gives 1000, while 0, -3,
// the text "7" or a missing member gives the fallback. Http relies on this when it casts the
// results to size_t.
int64_t Count(const Json& data, const char* name, int64_t fallback, int64_t most) {
  if (!data.is_object()) return fallback;
  const auto it = data.find(name);
  if (it == data.end() || !it->is_number_integer()) return fallback;
  const int64_t value = it->get<int64_t>();
  if (value < 1) return fallback;
  return value > most ? most : value;
}

void AddAddresses(Json& answer, const TableStore::Addresses& addresses) {
  answer["url"] = addresses.url;
  if (!addresses.wsurl.empty()) answer["wsurl"] = addresses.wsurl;
  if (!addresses.surl.empty()) answer["surl"] = addresses.surl;
}

Json Seated(const TableStore::Table& table) {
  return Json{{"status", TableCommands::kStatusOk}, {"id", table.id}, {"type", table.type}, {"players", table.players}};
}

// The script's changes, after its delay.
Json Apply(const TableStore& tables, const std::string& cmdName, const Json& cmdData, Json answer) {
  const std::optional<TableStore::Scripted> scripted = tables.ScriptFor(cmdName, cmdData);
  if (!scripted) return answer;
  if (scripted->delayMilliseconds > 0) {
    // This blocks the calling thread, but ScriptFor has already released the store's mutex, so
    // other threads can go on using the tables during the delay.
    std::this_thread::sleep_for(std::chrono::milliseconds(scripted->delayMilliseconds));
  }
  // Erasing comes before setting, so a name listed in both ends up with the script's value.
  // Members are replaced whole, not merged.
  for (const std::string& name : scripted->erase) answer.erase(name);
  if (scripted->set.is_object()) {
    for (const auto& [name, value] : scripted->set.items()) answer[name] = value;
  }
  return answer;
}

}  // namespace

std::optional<Json> TableCommands::Http(TableStore& tables, const std::string& cmdName, const Json& cmdData) {
  const TableStore::Addresses addresses = tables.GetAddresses();
  Json answer = Json::object();
  if (cmdName == "connect") {
    if (addresses.url.empty()) {
      answer = Json{{"status", kStatusUnknown}, {"msg", "no table server"}};
    } else {
      answer["status"] = kStatusOk;
      AddAddresses(answer, addresses);
    }
  } else if (cmdName == "tables") {
    const int64_t limit = Count(cmdData, "limit", kDefaultLimit, kMaxLimit);
    const int64_t page = Count(cmdData, "page", 1, INT32_MAX);
    Json rows = Json::array();
    for (const TableStore::Table& table :
         tables.OpenTables(Text(cmdData, "type"), static_cast<std::size_t>(limit), static_cast<std::size_t>(page))) {
      Json row = Json::array({addresses.url + "/" + table.id, table.players.size()});
      // Once either WebSocket address exists, all four extra places are filled, with empty text
      // for a missing one, so that a reader can rely on the positions.
      if (!addresses.wsurl.empty() || !addresses.surl.empty()) {
        row.push_back(addresses.surl);
        row.push_back("");
        row.push_back("");
        row.push_back(addresses.wsurl);
      }
      rows.push_back(std::move(row));
    }
    answer = Json{{"status", kStatusOk}, {"tables", std::move(rows)}};
  } else if (cmdName == "table") {
    const std::optional<TableStore::Table> table = tables.Find(Text(cmdData, "id"));
    // Without a raw TCP address even a known table gets this answer, since there would be nowhere
    // to send the player.
    if (!table || addresses.url.empty()) {
      answer = Json{{"status", kStatusUnknown}, {"msg", "no such table"}};
    } else {
      answer["status"] = kStatusOk;
      AddAddresses(answer, addresses);
      answer["id"] = table->id;
      answer["type"] = table->type;
      answer["players"] = table->players;
    }
  } else {
    return std::nullopt;
  }
  return Apply(tables, cmdName, cmdData, std::move(answer));
}

std::optional<Json> TableCommands::Socket(TableStore& tables, const std::string& cmdName, const Json& data,
                                          const std::string& player) {
  Json answer;
  if (cmdName == "any") {
    answer = Seated(tables.Any(Text(data, "type"), player));
  } else if (cmdName == "new") {
    answer = Seated(tables.New(Text(data, "type"), player));
  } else if (cmdName == "join") {
    // Join fills this only when it returns Seated, which is the one case that reads it.
    TableStore::Table table;
    switch (tables.Join(Text(data, "id"), player, &table)) {
      case TableStore::Seat::Seated:
        answer = Seated(table);
        break;
      case TableStore::Seat::Unknown:
        answer = Json{{"status", kStatusUnknown}};
        break;
      case TableStore::Seat::Full:
        answer = Json{{"status", kStatusFull}};
        break;
    }
  } else {
    return std::nullopt;
  }
  // The store has already seated the player by now, so a script that turns the status into a
  // failure changes what the player is told, not the seat.
  return Apply(tables, cmdName, data, std::move(answer));
}

void TableCommands::Install(HttpServer& server, TableStore& tables) {
  for (const char* name : {"connect", "tables", "table"}) {
    server.SetCommandHandler("table", name, [&tables, command = std::string(name)](const Json& request) {
      const auto it = request.find("cmd_data");
      // The result is dereferenced unchecked, so each name in the list above must have a branch in
      // Http that returns an answer.
      return *Http(tables, command, it != request.end() ? *it : Json());
    });
  }
}

}  // namespace PlatformServer
