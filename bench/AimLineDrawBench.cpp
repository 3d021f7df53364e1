// One aim-line redraw on the standard table with a full rack, headless as
// the pool scene runs it: the 8-ball rules at the break, the cue state, and
// the drawer with its four line renderers. Two measures per aim:
//   - redraw: the prediction of the cue state's strike and the line layout
//     (LineDrawer::DrawPhysicsAimLine), what a change of the aim costs;
//   - layout: the layout alone from a kept prediction (DrawAimInfo).
// The aims: straight up the table into the rack, and a thin cut off its
// side. Reported beside the time: the heap allocations per redraw and per
// layout once warm (every allocation of this program is counted) and, in
// the label, a hash of the four lines' positions (FNV-1a over their bits).

#include <benchmark/benchmark.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "engine/Clock.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "engine/render/LineRenderer.h"
#include "poolphysics/CueStriker.h"
#include "poolphysics/TableLayout.h"
#include "poolphysics/TableSceneBuilder.h"
#include "rules/Pool8BallGameStates.h"
#include "rules/PoolRules8Ball.h"
#include "rules/PoolRulesCtrl.h"
#include "simulator/PhysicsSimulator.h"
#include "support/AllocationCounter.h"
#include "tableplay/control/LineDrawer.h"
#include "tableplay/control/PoolActManager.h"

namespace {

using Engine::Vector3;
using Orvane::PoolControl::LineDrawer;
using Orvane::PoolControl::PoolActManager;

struct Table {
  Engine::ManualClock clock;
  std::unique_ptr<Engine::Runtime> runtime;
  PoolActManager* cue = nullptr;
  LineDrawer* drawer = nullptr;
  Orvane::Rules::PoolRules8Ball* rules = nullptr;

  void Step() {
    clock.Advance(1.0 / 60.0);
    runtime->Step();
  }

  bool Build(std::string& error) {
    runtime = std::make_unique<Engine::Runtime>(clock);
    Orvane::PoolPhysics::TableLayout layout;
    if (!Orvane::PoolPhysics::TableLayout::TryLoad(std::string(POOL_TABLE_DIR) + "/standard.json", layout, error)) {
      return false;
    }
    const auto table = Orvane::PoolPhysics::TableSceneBuilder::Build(layout);
    auto* simulator =
        Engine::SceneObject::Create("PhysicsSimulator")->AddComponent<Orvane::PoolPhysics::PhysicsSimulator>();
    simulator->SetTableObjects(table.cushions, table.pockets);
    cue = PoolActManager::Instance();
    drawer = Engine::SceneObject::Create("LineDrawer")->AddComponent<LineDrawer>();
    cue->lineDrawer = drawer;
    rules = Engine::SceneObject::Create("Rules")->AddComponent<Orvane::Rules::PoolRules8Ball>();
    Orvane::Rules::PoolRulesCtrl* ctrl = Orvane::Rules::PoolRulesCtrl::GetCtrl(rules);
    Step();
    Orvane::Rules::Pool8BallGameStates states;
    states.SetRandomSeed(7);
    ctrl->StartOrRestoreGame(&states);
    for (int i = 0; i < 600 && rules->Cycle().CurrentPhase() != Orvane::Rules::Cycle::PoolPhase::Aim; ++i) Step();
    if (rules->Cycle().CurrentPhase() != Orvane::Rules::Cycle::PoolPhase::Aim) {
      error = "the break's aiming phase was not reached";
      return false;
    }
    Step();
    return true;
  }
};

Vector3 AimOf(int which) { return which == 0 ? Vector3(0.0f, 0.0f, 1.0f) : Vector3(0.08f, 0.0f, 1.0f); }
const char* NameOf(int which) { return which == 0 ? "into the rack" : "thin cut"; }

void MixFloat(uint64_t& h, float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 4; ++i) {
    h ^= (bits >> (8 * i)) & 0xffu;
    h *= 0x100000001b3ull;
  }
}

std::string LinesLabel(const char* name, const LineDrawer& drawer) {
  uint64_t h = 0xcbf29ce484222325ull;
  int points = 0;
  for (const Engine::LineRenderer* line : {drawer.aimline_cueBall_first.Get(), drawer.aimline_cueBall_collide.Get(),
                                           drawer.aimline_objBall_first.Get(), drawer.aimline_cueBall_second.Get()}) {
    const bool shown = line->GetSceneObject()->ActiveSelf();
    MixFloat(h, shown ? 1.0f : 0.0f);
    if (!shown) continue;
    for (const Vector3& p : line->Positions()) {
      MixFloat(h, p.x);
      MixFloat(h, p.y);
      MixFloat(h, p.z);
      ++points;
    }
  }
  char text[96];
  std::snprintf(text, sizeof text, "%s, %d points, hash %016" PRIx64, name, points, h);
  return text;
}

void BM_AimLineRedraw(benchmark::State& state) {
  Table table;
  std::string error;
  if (!table.Build(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const int which = static_cast<int>(state.range(0));
  table.cue->SetAimDirection(AimOf(which));
  table.cue->SetAimPowerPerc(0.6f);
  table.drawer->DrawPhysicsAimLine();  // warm-up
  long allocations = 0;
  for (auto _ : state) {
    const long before = TestSupport::AllocationCount();
    table.drawer->DrawPhysicsAimLine();
    allocations += TestSupport::AllocationCount() - before;
  }
  state.SetLabel(LinesLabel(NameOf(which), *table.drawer));
  state.counters["allocs/redraw"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AimLineRedraw)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

void BM_AimLineLayout(benchmark::State& state) {
  Table table;
  std::string error;
  if (!table.Build(error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  const int which = static_cast<int>(state.range(0));
  table.cue->SetAimDirection(AimOf(which));
  const auto impulse = Orvane::PoolPhysics::CueStriker::GetImpulse(60.0f, AimOf(which).Normalized(), 0.0f,
                                                                   Engine::Vector2{0.0f, 0.0f}, 0.5f, 0.25f);
  auto& info = table.cue->GetAimInfo(impulse.LinearImpulse, impulse.AngularImpulse);
  table.drawer->DrawAimInfo(info);  // warm-up
  long allocations = 0;
  for (auto _ : state) {
    const long before = TestSupport::AllocationCount();
    table.drawer->DrawAimInfo(info);
    allocations += TestSupport::AllocationCount() - before;
  }
  state.SetLabel(LinesLabel(NameOf(which), *table.drawer));
  state.counters["allocs/layout"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AimLineLayout)->DenseRange(0, 1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
