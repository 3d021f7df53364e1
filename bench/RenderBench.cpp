// The frozen table scene drawn at 720x1280: the table with its 16 balls,
// the cue, four 100-point aim lines, the ghost ring and the HUD canvas: 30
// widgets (panels, buttons, icons and labels, about 200 glyphs) with one
// label changing every frame (and, for comparison, the same without the HUD). Each frame is one host frame (runtime step,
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

#include "FrameBenchSupport.h"
#include "engine/Clock.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderHost.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/NumberFormat.h"
#include "engine/ui/Text.h"
#include "poolphysics/TableLayout.h"
#include "support/AllocationCounter.h"
#include "tableplay/view/TableView.h"

namespace {

using BenchSupport::FrameHash;
using BenchSupport::TheWindow;
using BenchSupport::ThreadSeconds;

using Engine::Vector3;

struct Scene {
  Engine::ManualClock clock;
  std::unique_ptr<Engine::Runtime> runtime;
  std::unique_ptr<Engine::RenderHost> host;
  Engine::Text* clockLabel = nullptr;
  double seconds = 0.0;
  std::string scratch = std::string(16, ' ');
};

// One frame, with the HUD's clock label changed.
void HudFrame(Scene& s) {
  if (s.clockLabel != nullptr) {
    s.seconds += 1.0;
    Engine::NumberFormat::MinutesSeconds(s.seconds, s.scratch);
    s.clockLabel->SetText(s.scratch);
  }
  s.host->Frame();
}

Engine::SceneObject* HudElement(Engine::SceneObject* parent, const char* name, Engine::Vector2 anchor, Engine::Vector2 at,
                                Engine::Vector2 size) {
  Engine::SceneObject* o = Engine::SceneObject::Create(name, &parent->GetTransform());
  auto* rt = Engine::RectTransform::Of(*o);
  rt->SetAnchors(anchor, anchor);
  rt->SetAnchoredPosition(at);
  rt->SetSizeDelta(size);
  return o;
}

Engine::Text* HudLabel(Engine::SceneObject* parent, const char* text, Engine::Vector2 at, int size) {
  auto* t = HudElement(parent, "Label", {0.5f, 0.5f}, at, {300, 40})->AddComponent<Engine::Text>();
  t->SetText(text);
  t->SetFontSize(size);
  t->SetColor(Engine::Color::White());
  t->SetAlignment(Engine::Text::Alignment::MiddleCenter);
  t->SetPointerTarget(false);
  return t;
}

// The table's HUD: a top bar with the two players, a bottom bar of
// buttons, and the labels over them, labels after images in each group so
// that the images draw as one batch and the labels as another.
void BuildHud(Scene& s) {
  auto atlas = Engine::SpriteAtlas::Generic();
  Engine::SceneObject* root = Engine::SceneObject::Create("Hud");
  root->AddComponent<Engine::Canvas>();
  Engine::SceneObject* top = HudElement(root, "TopBar", {0.5f, 1.0f}, {0, -70}, {700, 120});
  Engine::SceneObject* bottom = HudElement(root, "BottomBar", {0.5f, 0.0f}, {0, 70}, {700, 120});
  for (Engine::SceneObject* bar : {top, bottom}) {
    auto* panel = bar->AddComponent<Engine::Image>();
    panel->SetSprite(atlas, "ui_panel");
    panel->SetType(Engine::Image::Type::Sliced);
    panel->SetColor({0.2f, 0.25f, 0.3f, 0.85f});
  }
  const char* icons[] = {"ui_circle", "ui_circle", "ui_bar", "ui_bar"};
  for (int i = 0; i < 4; ++i) {
    auto* icon = HudElement(top, "Icon", {0.5f, 0.5f}, {-300.0f + 200.0f * static_cast<float>(i), 0}, {48, 48})->AddComponent<Engine::Image>();
    icon->SetSprite(atlas, icons[i]);
  }
  for (int i = 0; i < 5; ++i) {
    auto* button = HudElement(bottom, "Button", {0.5f, 0.5f}, {-280.0f + 140.0f * static_cast<float>(i), 0}, {120, 80})->AddComponent<Engine::Image>();
    button->SetSprite(atlas, "ui_button");
    button->SetType(Engine::Image::Type::Sliced);
  }
  auto* power = HudElement(bottom, "Power", {0.5f, 1.0f}, {0, 20}, {600, 16})->AddComponent<Engine::Image>();
  power->SetSprite(atlas, "ui_bar");
  power->SetType(Engine::Image::Type::Filled);
  power->SetFillAmount(0.6f);
  HudLabel(top, "Player One", {-220, 30}, 22);
  HudLabel(top, "Player Two", {220, 30}, 22);
  HudLabel(top, "8-Ball Match", {0, 30}, 24);
  HudLabel(top, "Score 12,450", {-220, -30}, 18);
  HudLabel(top, "Score 9,870", {220, -30}, 18);
  s.clockLabel = HudLabel(top, "00:00", {0, -30}, 26);
  const char* names[] = {"Aim", "Spin", "Hint", "Menu", "Chat"};
  for (int i = 0; i < 5; ++i) HudLabel(bottom, names[i], {-280.0f + 140.0f * static_cast<float>(i), 0}, 20);
  HudLabel(root, "请选择对战模式", {0, 400}, 28);
  HudLabel(root, "Break shot: aim and pull back", {0, -420}, 20);
  HudLabel(root, "Balls left 7 / 7", {0, -460}, 18);
  HudLabel(root, "Fouls 0  Streak 3", {-200, 340}, 18);
  HudLabel(root, "Pocketed: 1 2 3 4 5 6 7", {200, 340}, 18);
  HudLabel(root, "Table: standard 9 ft", {-200, -500}, 16);
  HudLabel(root, "Ping 42 ms", {200, -500}, 16);
}

bool Build(Scene& s, bool hud, std::string& error) {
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

  if (hud) BuildHud(s);
  return true;
}

void BM_TableFrame(benchmark::State& state) {
  Scene s;
  std::string error;
  if (!Build(s, state.range(0) != 0, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  Engine::GlRenderer& r = *s.host->Renderer();
  for (int i = 0; i < 3; ++i) {  // warm: every GPU object made
    HudFrame(s);
    r.Finish();
  }
  std::vector<double> frames, cpu;
  frames.reserve(4096);
  cpu.reserve(4096);
  double collect = 0.0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ThreadSeconds();
    HudFrame(s);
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
  HudFrame(s);
  r.Finish();
  const long allocations = TestSupport::AllocationCount() - before;

  // A scripted run on the fixed clock: frames per second of wall time.
  const int scripted = 60;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < scripted; ++i) HudFrame(s);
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
// The argument: 1 with the HUD canvas (the scene), 0 for the table alone.
BENCHMARK(BM_TableFrame)->Arg(1)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
