// The SDK's per-frame and storage costs: a flush of 1,000 pending entries of
// a local store (one transaction), and a frame of the main-thread dispatcher
// with nothing queued, alone and as part of a whole runtime frame. Each
// prints a state hash beside its time: the FNV-1a hash of the values read
// back after the flushes, and the dispatcher's pending count (0).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Runtime.h"
#include "sdk/LocalStorage.h"
#include "sdk/Loom.h"
#include "sdk/VelkUtility.h"

#include "SdkBenchSupport.h"

namespace {

void UseTemporaryDataFolder() { BenchSupport::UseTemporaryDataFolder("sdk-bench"); }
using BenchSupport::Fnv1a;

void BM_LocalStorageFlush1000(benchmark::State& state) {
  UseTemporaryDataFolder();
  std::filesystem::remove(std::filesystem::path(getenv("XDG_DATA_HOME")) / "OrvanePool" / "bench.data");
  Lib::LocalStorage store("bench.data");
  std::vector<std::string> keys;
  for (int k = 0; k < 1000; ++k) keys.push_back("record-" + std::to_string(k));
  int64_t round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ++round;
    for (const std::string& key : keys) store.SetString(key, key + "=" + std::to_string(round));
    state.ResumeTiming();
    store.Flush();
  }
  // A last flush of fixed values, read back through a new store object: the
  // hash is the same on every run.
  for (const std::string& key : keys) store.SetString(key, key + "=final");
  store.Flush();
  Lib::LocalStorage reader("bench.data");
  uint64_t hash = 1469598103934665603ull;
  for (const std::string& key : keys) hash = Fnv1a(hash, reader.GetString(key));
  state.counters["state_hash"] = static_cast<double>(hash % 1000000007ull);
  state.counters["rounds"] = static_cast<double>(round);
}
BENCHMARK(BM_LocalStorageFlush1000)->Unit(benchmark::kMillisecond);

// The dispatcher's frame on its own: the atomic empty check.
class ProbeLoom : public Velk::Loom {
 public:
  void Frame() { OnUpdate(); }
};

void BM_LoomIdleFrame(benchmark::State& state) {
  ProbeLoom loom;
  for (auto _ : state) loom.Frame();
  state.counters["pending"] = static_cast<double>(loom.PendingCount());
}
BENCHMARK(BM_LoomIdleFrame);

// A whole runtime frame whose only components are the root object's idle
// dispatcher and utility.
void BM_RuntimeFrameWithIdleLoom(benchmark::State& state) {
  UseTemporaryDataFolder();
  Engine::ManualClock clock;
  auto runtime = std::make_unique<Engine::Runtime>(clock);
  Velk::VelkUtility::EnsureLoom();
  Velk::VelkUtility::Inst();
  for (auto _ : state) {
    clock.Advance(1.0 / 60.0);
    runtime->Step();
  }
  state.counters["pending"] = static_cast<double>(Velk::Loom::Current()->PendingCount());
  runtime.reset();
}
BENCHMARK(BM_RuntimeFrameWithIdleLoom);

}  // namespace

BENCHMARK_MAIN();
