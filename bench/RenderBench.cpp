// The frozen table scene drawn at 720x1280: the table with its 16 balls,
// the cue, four 100-point aim lines, the ghost ring and 200 textured screen
// quads standing in for the HUD (and, for comparison, the same without them). Each frame is one host frame (runtime step,
// collection, drawing, the copy to the window) timed to the end of glFinish.
//
// Besides the frame time it reports the collect-and-batch time of our own
// code, the draw calls, the heap allocations of a warm frame, the texture and
// buffer memory, the frames per second of a scripted fixed-clock run, and a
// hash of the frame's pixels (the same scene must give the same picture).
//
// Measured as a device without a GPU would run it:
//   LP_NUM_THREADS=0 taskset -c 0 build/gcc-O2/bench/render_bench

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Clock.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderHost.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"
#include "poolphysics/TableLayout.h"
#include "support/AllocationCounter.h"
#include "tableplay/view/TableView.h"

namespace {

using Engine::Vector3;

// CPU seconds of this thread (with LP_NUM_THREADS=0 the rasteriser runs on
// it too): the frame's cost without the waits of a busy machine.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Scene {
  Engine::ManualClock clock;
  std::unique_ptr<Engine::Runtime> runtime;
  std::unique_ptr<Engine::RenderHost> host;
};

Engine::Window& TheWindow() {
  // Left to the process's exit, like every program's last GL context.
  static Engine::Window* window = [] {
    Engine::WindowSettings settings;
    settings.vsync = false;
    auto* w = new Engine::Window(settings);
    w->KeepUntilExit();
    return w;
  }();
  return *window;
}

bool Build(Scene& s, int hudQuads, std::string& error) {
  Orvane::PoolPhysics::TableLayout layout;
  if (!Orvane::PoolPhysics::TableLayout::TryLoad(std::string(POOL_TABLE_DIR) + "/standard.json", layout, error)) return false;
  TheWindow().SetSize(720, 1280);
  s.runtime = std::make_unique<Engine::Runtime>(s.clock);
  s.host = std::make_unique<Engine::RenderHost>(*s.runtime, &TheWindow(), &s.clock);
  s.host->Frame();
  const auto view = Orvane::PoolControl::TableView::Build(layout);
  view.cue->SetPower(0.5f);

  auto dash = std::make_shared<Engine::Texture>(16, 4, Engine::Color::White(), Engine::Texture::Wrap::Repeat);
  for (int x = 8; x < 16; ++x) {
    for (int y = 0; y < 4; ++y) dash->SetPixel(x, y, Engine::Color::Clear());
  }
  Engine::SceneObject* lines = Engine::SceneObject::Create("LineRenderers");
  for (int k = 0; k < 4; ++k) {
    Engine::SceneObject* o = Engine::SceneObject::Create("aimline", &lines->GetTransform());
    o->GetTransform().SetLocalEulerAngles({90, 0, 0});
    auto* line = o->AddComponent<Engine::LineRenderer>();
    line->SetAlignment(Engine::LineRenderer::Alignment::TransformZ);
    line->SetTextureMode(Engine::LineRenderer::TextureMode::Tile);
    line->MutableMaterial().texture = dash;
    line->MutableMaterial().blend = Engine::BlendMode::Blended;
    std::vector<Vector3> points;
    for (int i = 0; i < 100; ++i) {
      const float t = static_cast<float>(i) / 99.0f;
      points.push_back({-8.0f + 16.0f * t, -0.49f, -12.0f + 6.0f * static_cast<float>(k) + std::sin(t * 9.0f)});
    }
    line->SetPositions(points);
    line->SetWidths(0.3f, 0.3f);
  }
  Engine::SceneObject* ringObject = Engine::SceneObject::Create("aimline_cueball_collide", &lines->GetTransform());
  ringObject->GetTransform().SetLocalEulerAngles({90, 0, 0});
  auto* ring = ringObject->AddComponent<Engine::LineRenderer>();
  ring->SetAlignment(Engine::LineRenderer::Alignment::TransformZ);
  ring->SetLoop(true);
  ring->MutableMaterial().blend = Engine::BlendMode::Additive;
  std::vector<Vector3> points;
  for (int i = 0; i < 20; ++i) {
    const float a = static_cast<float>(i) / 20.0f * 6.2831853f;
    points.push_back({std::sin(a) * 0.4f, -0.48f, 7.4f + std::cos(a) * 0.4f});
  }
  ring->SetPositions(points);
  ring->SetWidths(0.2f, 0.2f);

  // 200 HUD stand-ins: 48-pixel textured quads just in front of the camera.
  auto icon = std::make_shared<Engine::Texture>(64, 64, Engine::Color(0.9f, 0.9f, 1.0f, 0.8f));
  Engine::SceneObject* hud = Engine::SceneObject::Create("Hud");
  const float pixel = 2.0f * 26.67f / 1280.0f;
  for (int i = 0; i < hudQuads; ++i) {
    Engine::SceneObject* q = Engine::SceneObject::Create("Quad", &hud->GetTransform());
    // A grid of 12 columns, 2.4 units (58 pixels) apart: no quad covers another.
    q->GetTransform().SetPosition({-13.2f + static_cast<float>(i % 12) * 2.4f, 41.0f, -20.0f + static_cast<float>(i / 12) * 2.4f});
    q->GetTransform().SetLocalEulerAngles({90, 0, 0});
    auto* sprite = q->AddComponent<Engine::SpriteRenderer>();
    sprite->SetSprite(icon);
    sprite->SetSize({48.0f * pixel, 48.0f * pixel});
  }
  return true;
}

std::uint64_t FrameHash(const Engine::GlRenderer& r) {
  std::vector<std::uint8_t> px;
  int w = 0, h = 0;
  r.ReadFrame(px, w, h);
  std::uint64_t hash = 1469598103934665603ull;
  for (const std::uint8_t b : px) hash = (hash ^ b) * 1099511628211ull;
  return hash;
}

void BM_TableFrame(benchmark::State& state) {
  Scene s;
  std::string error;
  if (!Build(s, static_cast<int>(state.range(0)), error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Engine::GlRenderer& r = *s.host->Renderer();
  for (int i = 0; i < 3; ++i) {  // warm: every GPU object made
    s.host->Frame();
    r.Finish();
  }
  std::vector<double> frames, cpu;
  frames.reserve(4096);
  cpu.reserve(4096);
  double collect = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadSeconds();
    s.host->Frame();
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
  s.host->Frame();
  r.Finish();
  const long allocations = TestSupport::AllocationCount() - before;

  // A scripted run on the fixed clock: frames per second of wall time.
  const int scripted = 60;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < scripted; ++i) s.host->Frame();
  r.Finish();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  const auto& st = r.LastStats();
  state.counters["median_ms"] = frames[frames.size() / 2];
  state.counters["median_cpu_ms"] = cpu[cpu.size() / 2];
  state.counters["collect_ms"] = collect * 1000.0 / static_cast<double>(frames.size());
  state.counters["draw_calls"] = st.drawCalls;
  state.counters["allocs_per_frame"] = static_cast<double>(allocations);
  state.counters["texture_MB"] = static_cast<double>(st.textureBytes) / 1048576.0;
  state.counters["buffer_MB"] = static_cast<double>(st.bufferBytes) / 1048576.0;
  state.counters["scripted_fps"] = scripted / seconds;
  state.SetLabel("frame hash " + std::to_string(FrameHash(r)) + ", driver " + Engine::Window::DriverName());
  s.runtime.reset();
  s.host.reset();
}
// The argument is the number of HUD stand-ins: 200 is the scene; 0 shows
// what the table alone costs.
BENCHMARK(BM_TableFrame)->Arg(200)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
