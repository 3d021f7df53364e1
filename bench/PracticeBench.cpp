// One rendered frame of the practice table at 720x1280: the game scene (the
// table with its 16 balls, the cue, the control layer's canvas) with the
// 8-ball break set up and the rules paused, so every frame draws the same
// picture. Each frame is one host frame (runtime step, collection, drawing,
// the copy to the window) timed to the end of glFinish.
//
// Reports the median frame and CPU time, our own collect-and-batch time,
// the draw calls, the heap allocations of a warm frame, the texture and
// buffer memory and a hash of the pixels of the first frame after the warm
// ones (the picture moves from frame to frame, as the needle swings and the
// aim line's dashes scroll, so a later frame depends on the repetitions).
//
//   LP_NUM_THREADS=0 taskset -c 0 build/gcc-O2/bench/practice_bench

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FrameBenchSupport.h"
#include "engine/Clock.h"
#include "engine/Runtime.h"
#include "engine/SceneManager.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/RenderHost.h"
#include "engine/render/Window.h"
#include "engine/tween/TweenManager.h"
#include "support/AllocationCounter.h"
#include "tableplay/game/GameScene.h"
#include "network/DataManager.h"

namespace {

using BenchSupport::FrameHash;
using BenchSupport::TheWindow;
using BenchSupport::ThreadSeconds;

void BM_PracticeTableFrame(benchmark::State& state) {
  Orvane::PoolPhysics::TableLayout table;
  Orvane::PoolControl::GameLayout layout;
  std::string error;
  if (!Orvane::PoolPhysics::TableLayout::TryLoad(std::string(PROJECT_ASSETS_DIR) + "/tables/standard.json", table,
                                                 error) ||
      !Orvane::PoolControl::GameLayout::TryLoad(std::string(PROJECT_ASSETS_DIR) + "/layout/game.json", layout,
                                                error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  TheWindow().SetSize(720, 1280);
  Engine::ManualClock clock;
  auto runtime = std::make_unique<Engine::Runtime>(clock);
  auto tweens = std::make_unique<Engine::TweenManager>(*runtime);
  auto host = std::make_unique<Engine::RenderHost>(*runtime, &TheWindow(), &clock);
  // The scene's driver plays the hub's Local match (no set-up record).
  Orvane::Network::DataManager hub;
  Orvane::PoolControl::ITableDataHub::Install(&hub);
  Orvane::PoolControl::GameScene::Objects scene;
  Orvane::PoolControl::GameScene::Register(table, layout, &scene);
  host->Frame();
  Engine::SceneManager::LoadScene(Orvane::PoolControl::GameScene::SCENE_NAME);
  int turnsBegun = 0;
  scene.driver->OnTurnBegin.Add(&hub, [&turnsBegun](int, int, auto) { ++turnsBegun; });
  for (int i = 0; i < 3000 && turnsBegun == 0; ++i) host->Frame();
  scene.driver->OnTurnBegin.Remove(&hub);
  for (int i = 0; i < 30; ++i) host->Frame();
  scene.rules8Ball->SetPauseAll(true);

  Engine::GlRenderer& r = *host->Renderer();
  for (int i = 0; i < 3; ++i) {  // warm: every GPU object made
    host->Frame();
    r.Finish();
  }
  // The picture at a fixed frame of the fixed clock: the same on every run.
  const std::uint64_t hash = FrameHash(r);
  std::vector<double> frames, cpu;
  frames.reserve(4096);
  cpu.reserve(4096);
  double collect = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadSeconds();
    host->Frame();
    r.Finish();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    cpu.push_back((ThreadSeconds() - cpuStart) * 1000.0);
    state.SetIterationTime(ms / 1000.0);
    frames.push_back(ms);
    collect += r.LastStats().collectSeconds;
  }
  std::sort(frames.begin(), frames.end());
  std::sort(cpu.begin(), cpu.end());
  const long before = TestSupport::AllocationCount();
  host->Frame();
  r.Finish();
  const long allocations = TestSupport::AllocationCount() - before;
  const auto& st = r.LastStats();
  state.counters["median_ms"] = frames[frames.size() / 2];
  state.counters["median_cpu_ms"] = cpu[cpu.size() / 2];
  state.counters["collect_ms"] = collect * 1000.0 / static_cast<double>(frames.size());
  state.counters["draw_calls"] = st.drawCalls;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations);
  state.counters["texture_MB"] = static_cast<double>(st.textureBytes) / 1048576.0;
  state.counters["buffer_MB"] = static_cast<double>(st.bufferBytes) / 1048576.0;
  state.SetLabel("frame hash " + std::to_string(hash) +
                 ", driver " + Engine::Window::DriverName());
  runtime.reset();
  tweens.reset();
  host.reset();
  Orvane::PoolControl::ITableDataHub::Uninstall(&hub);
}
BENCHMARK(BM_PracticeTableFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
