// The logins against the in-process local servers: a first device login by
// UUID (key GET, UUID step, key GET, "login", "auth", and the identity file
// written), a resume (key GET and "auth"), and the HTTP server's login and
// auth pairs per second. Each prints its median or rate with a state hash:
// the FNV-1a hash of the callbacks' kinds and statuses and of the client's
// NetworkStatus after each login.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Clock.h"
#include "engine/Preferences.h"
#include "engine/Runtime.h"
#include "platformserver/AccountStore.h"
#include "platformserver/HttpServer.h"
#include "sdk/VelkClient.h"
#include "sdk/VelkConnModule.h"
#include "sdk/wire/Base64.h"
#include "sdk/wire/Envelope.h"
#include "sdk/wire/Json.h"

#include "SdkBenchSupport.h"

namespace {

using Json = Velk::Wire::Json;
using Velk::VelkClient;
using BenchSupport::Fnv1a;

// A runtime, the HTTP server on a store of its own, and the data home.
struct Servers {
  Servers() {
    BenchSupport::UseTemporaryDataFolder("login-bench");
    folder = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "server";
    std::filesystem::remove_all(folder);
    runtime = std::make_unique<Engine::Runtime>(clock);
    accounts = std::make_unique<PlatformServer::AccountStore>(folder);
    server = std::make_unique<PlatformServer::HttpServer>(*accounts);
    url = "http://127.0.0.1:" + std::to_string(server->Start("127.0.0.1", 0));
  }
  ~Servers() {
    server->Stop();
    runtime.reset();
    std::filesystem::remove_all(folder);
  }
  // Frames (no pause: the exchanges move on every frame) until the login's
  // callback ran, the game clock following the real one so that the
  // time-outs mean what they say; false after 10 s.
  bool Run(const bool& done) {
    const auto start = std::chrono::steady_clock::now();
    auto last = start;
    while (!done) {
      const auto now = std::chrono::steady_clock::now();
      if (now - start > std::chrono::seconds(10)) return false;
      clock.Advance(std::chrono::duration<double>(now - last).count());
      last = now;
      runtime->Step();
    }
    return true;
  }

  std::filesystem::path folder;
  Engine::ManualClock clock;
  std::unique_ptr<Engine::Runtime> runtime;
  std::unique_ptr<PlatformServer::AccountStore> accounts;
  std::unique_ptr<PlatformServer::HttpServer> server;
  std::string url;
};

double Median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// One login of the kind: its callback's kind and status into the hash, its
// duration into the list.
template <typename Start>
bool TimedLogin(Servers& s, VelkClient& client, Start start, uint64_t& hash, std::vector<double>& milliseconds) {
  bool done = false;
  const auto began = std::chrono::steady_clock::now();
  start([&](const std::string& velkType, VelkClient::ResultStatus status, auto&&...) {
    hash = Fnv1a(hash, velkType + std::to_string(static_cast<int>(status)));
    done = true;
  });
  if (!s.Run(done)) return false;
  milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count());
  hash = Fnv1a(hash, std::to_string(client.NetworkStatus()));
  return true;
}

void BM_FirstUuidLogin(benchmark::State& state) {
  Servers s;
  uint64_t hash = 14695981039346656037ull;
  std::vector<double> milliseconds;
  const std::filesystem::path file = std::filesystem::path(std::getenv("XDG_DATA_HOME")) / "Velk" / "VelkData.dat";
  for (auto _ : state) {
    state.PauseTiming();
    // Nothing stored: the whole flow, the UUID step included.
    std::filesystem::remove(file);
    Engine::Preferences::DeleteAll();
    VelkClient client;
    state.ResumeTiming();
    const bool ok = TimedLogin(
        s, client,
        [&](VelkClient::VelkCallback callback) {
          client.UUIDLogin(Json{{"MacIDFV", "bench-device"}}, std::move(callback), s.url, 10.0f);
        },
        hash, milliseconds);
    if (!ok) {
      state.SkipWithError("the login did not end");
      break;
    }
  }
  state.counters["median_ms"] = Median(milliseconds);
  state.SetLabel("hash " + std::to_string(hash));
}
BENCHMARK(BM_FirstUuidLogin)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

void BM_Resume(benchmark::State& state) {
  Servers s;
  uint64_t hash = 14695981039346656037ull;
  std::vector<double> milliseconds;
  {
    VelkClient first;
    std::vector<double> ignored;
    if (!TimedLogin(
            s, first, [&](VelkClient::VelkCallback callback) { first.GuestLogin(std::move(callback), s.url, 10.0f); },
            hash, ignored)) {
      state.SkipWithError("the first login did not end");
      return;
    }
  }
  for (auto _ : state) {
    state.PauseTiming();
    VelkClient client;
    state.ResumeTiming();
    const bool ok = TimedLogin(
        s, client,
        [&](VelkClient::VelkCallback callback) { client.OldPlayerLogin(std::move(callback), s.url, 10.0f); }, hash,
        milliseconds);
    if (!ok) {
      state.SkipWithError("the resume did not end");
      break;
    }
  }
  state.counters["median_ms"] = Median(milliseconds);
  state.SetLabel("hash " + std::to_string(hash));
}
BENCHMARK(BM_Resume)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

// A signed POST run to its end; the decoded reply.
Json Post(const Servers& s, const std::string& path, const Json& request) {
  Velk::VelkConnModule conn(s.url + "/" + path,
                            Velk::Wire::EncodeEnvelope(Velk::Wire::JsonText(request), s.server->Key()),
                            {{"Content-type", "multipart/form-data"}, {"Accept", "text/plain"}});
  conn.getModule();
  while (!conn.isDone()) std::this_thread::yield();
  if (!conn.error().empty()) return Json();
  return Velk::Wire::ParseJson(Velk::Wire::TryBase64Decode(conn.text()).value_or("")).value_or(Json());
}

// Arg 1: a new device each time, whose login makes its account (one
// transaction); arg 0: the same device again and again (no write).
void BM_ServerLoginAuthPairs(benchmark::State& state) {
  Servers s;
  uint64_t hash = 14695981039346656037ull;
  int64_t device = 0;
  const bool newDevices = state.range(0) != 0;
  for (auto _ : state) {
    const std::string id = "bench-device-" + std::to_string(newDevices ? device++ : device);
    const Json login = Post(s, "login", Json{{"from_type", "android"}, {"from_id", id}, {"from_token", id}, {"velk_sn", "1"}});
    const Json auth =
        Post(s, "auth", Json{{"auto_id", Velk::Wire::MemberText(login, "auto_id")},
                             {"invite_code", Velk::Wire::MemberText(login, "invite_code")}, {"velk_sn", "2"}});
    hash = Fnv1a(hash, std::to_string(Velk::Wire::MemberText(auth, "velk_token").size()));
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel("pairs/s as items_per_second; hash " + std::to_string(hash));
}
BENCHMARK(BM_ServerLoginAuthPairs)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
