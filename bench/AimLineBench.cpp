// One aim query (AimLineMgr::GetAim, the line the cue controls draw) on the
// standard table with a full rack, headless as a pool scene runs it: the
// aim mirror reset to the table, the cue ball struck, the balls traced. The
// strikes:
//   - break: 80 up the table into the apex ball;
//   - cut: 20 into the side of the rack;
//   - cushion: 15 across into the right rail first;
//   - weak: 1, stopping without contact.
// Reported: the time of one query, and the heap allocations per query once
// warm (every allocation of this program is counted).

#include <benchmark/benchmark.h>

#include <string>

#include "ShotTable.h"
#include "poolphysics/CueStriker.h"
#include "poolphysics/PhysicsConstants.h"
#include "simulator/aimlines/AimLineMgr.h"
#include "support/AllocationCounter.h"

namespace {

using namespace ShotRunner;
using Orvane::PoolPhysics::CueStriker;
using Orvane::PoolPhysics::Fix64PhysImpulse;
using Orvane::PoolPhysics::PhysicsConstants;
using Orvane::PoolPhysics::AimLines::AimLineMgr;

struct Strike {
  float speed;
  Fix64Vec3 direction;
};

Strike StrikeOf(int which) {
  switch (which) {
    case 0: return {80.0f, Fix64Vec3::UnitZ};
    case 1: return {20.0f, Fix64Vec3(Fix64(0.05f), Fix64::Zero, Fix64::One)};
    case 2: return {15.0f, Fix64Vec3::UnitX};
    default: return {1.0f, -Fix64Vec3::UnitZ};
  }
}

const char* NameOf(int which) {
  switch (which) {
    case 0: return "break";
    case 1: return "cut";
    case 2: return "cushion";
    default: return "weak";
  }
}

void BM_GetAimFullRack(benchmark::State& state) {
  TableLayout layout;
  std::string error;
  if (!ShotTable::LoadStandard(layout, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  ShotTable table(layout);
  table.Rack(Fix64Vec3(Fix64::Zero, Fix64::Zero, Fix64(-9)), true);
  const Strike strike = StrikeOf(static_cast<int>(state.range(0)));
  const Fix64PhysImpulse impulse = CueStriker::GetImpulse(Fix64(strike.speed), strike.direction, Fix64::Zero,
                                                          Fix64Vec2(), PhysicsConstants::DEFAULT_RADIUS);
  AimLineMgr mgr;
  int points = 0;
  for (const auto& entry : mgr.GetAim(impulse).Traces()) points += entry.second.Count();  // warm-up
  long allocations = 0;
  for (auto _ : state) {
    const long before = TestSupport::AllocationCount();
    benchmark::DoNotOptimize(&mgr.GetAim(impulse));
    allocations += TestSupport::AllocationCount() - before;
  }
  state.SetLabel(NameOf(static_cast<int>(state.range(0))));
  state.counters["points"] = static_cast<double>(points);
  state.counters["allocs/query"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GetAimFullRack)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
