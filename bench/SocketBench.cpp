// The socket framing readers on bursts of small messages (the bytes read
// per second, fed in the game's 1024-byte reads), and the loopback round trip
// of one request from sendCmd to its callback against the local socket
// server (frames run back to back). Each prints a state hash of what it read.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Clock.h"
#include "engine/Runtime.h"
#include "platformserver/AccountStore.h"
#include "platformserver/SocketServer.h"
#include "sdk/VelkClient.h"
#include "sdk/socket/SocketFrameReader.h"
#include "sdk/socket/SocketFrameWriter.h"
#include "sdk/socket/SocketResolver.h"
#include "sdk/socket/VelkSocketClient.h"

namespace {

// A burst of 2,000 replies like the server's (40 to 60 bytes each), framed.
std::string Burst(Lib::SocketProtocalVersion version) {
  const Lib::SocketFrameWriter writer(version, 4);
  std::string burst;
  for (int i = 0; i < 2000; ++i) {
    std::string text = R"({"ret":"move","sn":)" + std::to_string(1'782'000'000'000'000 + i) + R"(,"data":{"status":0}})";
    if (version == Lib::SocketProtocalVersion::ver1) text = Velk::VelkSocketClient::encode(Velk::Wire::Json::parse(text));
    burst += *writer.Package(text);
  }
  return burst;
}

void ReadBurst(benchmark::State& state, Lib::SocketProtocalVersion version) {
  const std::string burst = Burst(version);
  uint64_t hash = 0;
  std::vector<std::string> messages;
  for (auto _ : state) {
    hash = 1469598103934665603ull;  // of one burst's messages
    Lib::SocketFrameReader reader(version, 4);
    std::size_t count = 0;
    for (std::size_t at = 0; at < burst.size(); at += 1024) {
      messages.clear();
      reader.Feed(std::string_view(burst).substr(at, 1024), messages);
      count += messages.size();
      for (const std::string& m : messages) hash = (hash ^ m.size()) * 1099511628211ull;
    }
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(burst.size()));
  state.counters["hash"] = static_cast<double>(hash % 1000000007ull);
}

void BM_V1ReaderBurst(benchmark::State& state) { ReadBurst(state, Lib::SocketProtocalVersion::ver1); }
void BM_V2ReaderBurst(benchmark::State& state) { ReadBurst(state, Lib::SocketProtocalVersion::ver2); }
BENCHMARK(BM_V1ReaderBurst);
BENCHMARK(BM_V2ReaderBurst);

// A request from sendCmd to its callback against the local server, on one
// transport (frames are stepped as fast as the answer comes).
void RoundTrip(benchmark::State& state, bool webSocket) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "socket-bench-accounts";
  std::filesystem::remove_all(folder);
  Engine::ManualClock clock;
  auto runtime = std::make_unique<Engine::Runtime>(clock);
  {
    PlatformServer::AccountStore accounts(folder);
    accounts.AddAccount("1000", "bench-token");
    PlatformServer::SocketServer::Options options;
    options.webSocket = webSocket;
    PlatformServer::SocketServer server(accounts, options);
    server.Start("127.0.0.1", 0);
    auto identity = std::make_shared<Velk::VelkClient>();
    identity->init("1000", "code", "bench-token");
    auto client = std::make_unique<Velk::VelkSocketClient>(identity, 1024, 3000, 0, webSocket, 3000,
                                                           Lib::SocketProtocalVersion::ver2,
                                                           std::map<std::string, std::string>{}, true, false, 10);
    bool ready = false;
    client->tryConnect("127.0.0.1", server.Port(), false, [&](Velk::VelkSocketClient* c) { ready = c != nullptr; },
                       nullptr, nullptr, nullptr);
    for (int i = 0; i < 2000 && !ready; ++i) {
      clock.Advance(1.0 / 60.0);
      runtime->Step();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!ready) {
      state.SkipWithError("the client did not connect");
    } else {
      int64_t frames = 0;
      int64_t answered = 0;
      for (auto _ : state) {
        int code = 99;
        client->sendCmd("alive", std::nullopt, std::nullopt,
                        [&](Velk::VelkSocketClient*, const std::optional<Velk::Wire::Json>&, int32_t c,
                            const Velk::Wire::Json&, double) { code = c; });
        while (code == 99) {
          clock.Advance(1.0 / 60.0);
          runtime->Step();
          ++frames;
        }
        answered += code == 0 ? 1 : 0;
      }
      state.counters["frames_per_trip"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
      state.counters["answered"] = static_cast<double>(answered);
    }
    client.reset();
    // The closes run as routines (WebSocket) or on the shared workers.
    for (int i = 0; i < 10; ++i) {
      clock.Advance(1.0 / 60.0);
      runtime->Step();
    }
    server.Stop();
  }
  runtime.reset();
  std::filesystem::remove_all(folder);
}

void BM_LoopbackRoundTrip(benchmark::State& state) { RoundTrip(state, false); }
void BM_WebSocketLoopbackRoundTrip(benchmark::State& state) { RoundTrip(state, true); }
BENCHMARK(BM_LoopbackRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WebSocketLoopbackRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
