// The socket client's handling of a 1,000-row table list: the reply text of
// the platform command as the HTTP client receives it (Base64 of the JSON
// envelope) decoded, and its rows read for each transport. Each prints a
// state hash of the rows it read.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "sdk/VelkClient.h"
#include "sdk/socket/TableReplies.h"
#include "sdk/wire/Base64.h"

namespace {

using Json = Velk::TableReplies::Json;

// 1,000 rows with every address a row can carry.
Json ListData() {
  Json rows = Json::array();
  for (int i = 0; i < 1000; ++i) {
    const std::string n = std::to_string(i);
    rows.push_back(Json::array({"10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250) + ":7001/" + n,
                                i % 2, "wss" + n + ".test:7443", "[fd00::" + n + "]:7680", "[fd00::1:" + n + "]:7643",
                                "ws" + n + ".test:7080"}));
  }
  return Json{{"status", 0}, {"tables", std::move(rows)}};
}

uint64_t Hash(const Velk::TableReplies::TablesList& list) {
  uint64_t hash = 1469598103934665603ull;
  for (const Velk::TableInfo& row : list.tables) {
    for (const std::string* text : {&row.ip, &row.tableID}) {
      for (const char c : *text) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
    }
    const uint64_t port = static_cast<uint32_t>(row.port);
    const uint64_t players = static_cast<uint32_t>(row.players);
    const uint64_t secure = row.isWebSocketSecure ? 2 : 0;
    hash = (hash ^ port) * 1099511628211ull;
    hash = (hash ^ players ^ secure) * 1099511628211ull;
  }
  return hash;
}

void ReadRows(benchmark::State& state, Velk::TableReplies::Transport transport) {
  const Json data = ListData();
  uint64_t hash = 0;
  for (auto _ : state) {
    const Velk::TableReplies::TablesList list = Velk::TableReplies::ReadTablesList(data, transport);
    hash = Hash(list);
    benchmark::DoNotOptimize(list.tables.data());
  }
  state.counters["hash"] = static_cast<double>(hash % 1000000007ull);
}

void BM_TableListRowsRawTcp(benchmark::State& state) { ReadRows(state, {false, false, false}); }
void BM_TableListRowsSecureIPv6WebSocket(benchmark::State& state) { ReadRows(state, {true, true, true}); }

// From the reply text to the rows: Base64, JSON, "cmd_data", rows.
void BM_TableListFromReplyText(benchmark::State& state) {
  const std::string reply = Velk::Wire::Base64Encode(Velk::Wire::JsonText(Json{{"cmd_data", ListData()}}));
  uint64_t hash = 0;
  for (auto _ : state) {
    const Velk::VelkClient::ReplyResult result = Velk::VelkClient::CommandReply(reply, false);
    const Velk::TableReplies::TablesList list = Velk::TableReplies::ReadTablesList(*result.data, {true, false, true});
    hash = Hash(list);
    benchmark::DoNotOptimize(list.tables.data());
  }
  state.counters["hash"] = static_cast<double>(hash % 1000000007ull);
  state.counters["reply_bytes"] = static_cast<double>(reply.size());
}

BENCHMARK(BM_TableListRowsRawTcp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableListRowsSecureIPv6WebSocket)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableListFromReplyText)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
