// The platform client's costs: the signed envelope of a 1 KiB command,
// encoded by the client and decoded (signature check included) by the
// server's decoder; and a push of an analytics record with its save (one
// transaction for the record and the index) with 100 and 10,000 records
// queued, where the index is rewritten whole. Each prints a state hash: the
// FNV-1a hash of the decoded request text, and of the queue's count and last
// key's length.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <string>

#include "platformserver/EnvelopeDecoder.h"
#include "sdk/LocalStorage.h"
#include "sdk/VelkLog.h"
#include "sdk/VelkUtility.h"
#include "sdk/wire/Envelope.h"
#include "sdk/wire/Guid.h"
#include "sdk/wire/Json.h"

#include "SdkBenchSupport.h"

namespace {

using Json = Velk::Wire::Json;

void UseTemporaryDataFolder() { BenchSupport::UseTemporaryDataFolder("http-bench"); }
using BenchSupport::Fnv1a;

void BM_EnvelopeEncodeDecode1KiB(benchmark::State& state) {
  Json request = Json::object();
  request["velk_id"] = "1001";
  request["velk_token"] = "token-of-account-1001";
  request["cmd_id"] = "log";
  request["cmd_name"] = "send_item_log";
  request["cmd_data"] = Json{{"UserMemo", std::string(900, 'm')}};
  request["cmd_sn"] = "42";
  const std::string text = Velk::Wire::JsonText(request);
  PlatformServer::DecodedEnvelope decoded;
  for (auto _ : state) {
    const std::string body = Velk::VelkUtility::StringToBytes(Velk::Wire::EncodeEnvelope(text, "a-signing-key"));
    decoded = PlatformServer::DecodeEnvelope(body, "a-signing-key");
    benchmark::DoNotOptimize(decoded.request);
  }
  state.counters["request_bytes"] = static_cast<double>(text.size());
  state.SetLabel("hash " + std::to_string(Fnv1a(14695981039346656037ull, Velk::Wire::JsonText(decoded.request))));
}
BENCHMARK(BM_EnvelopeEncodeDecode1KiB)->Unit(benchmark::kMicrosecond);

void BM_PushLogWithSave(benchmark::State& state) {
  UseTemporaryDataFolder();
  const auto queued = static_cast<int>(state.range(0));
  const std::string store = "bench-" + std::to_string(queued) + ".data";
  {
    Lib::LocalStorage seed(store);
    Json list = Json::array();
    for (int i = 0; i < queued; ++i) {
      list.push_back("VelkLog_log_v0_" + Velk::Wire::NewGuid());
      seed.SetString(list.back().get<std::string>(), R"({"gameId":"log","cmdType":"send_stage","logData":{}})");
    }
    seed.SetString("VelkLog_index_v0", Json{{"data", list}}.dump());
  }
  Velk::VelkLog log(store);
  // The cap keeps the queue at its size: every push takes the oldest off.
  log.MaxLog = queued;
  const Json data{{"UserID", "999999"}, {"Stage", 3}, {"LV", 12}};
  for (auto _ : state) log.pushLog("log", "send_stage", data);
  const auto keys = log.Keys();
  state.SetLabel("queued " + std::to_string(keys.size()) + " hash " +
                 std::to_string(Fnv1a(14695981039346656037ull, std::to_string(keys.size()) + keys.back().substr(0, 15))));
}
BENCHMARK(BM_PushLogWithSave)->Arg(100)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
