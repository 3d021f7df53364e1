// One aim query (AimLineMgr::GetAim, the line the cue controls draw) on the
// standard table with a full rack, headless as a pool scene runs it: the
// aim mirror reset to the table, the cue ball struck, the balls traced. The
// strikes:
//   - break: 80 up the table into the apex ball;
//   - cut: 20 into the side of the rack;
//   - cushion: 15 across into the right rail first;
//   - weak: 1, stopping without contact.
// Reported: the time of one query, and the heap allocations per query once
// warm (every allocation of this program is counted). The label names the
// strike and gives a hash of the answer: FNV-1a over the bits of every trace
// point, traces by index.

#include <benchmark/benchmark.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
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

void MixFloat(uint64_t& h, float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  for (int i = 0; i < 4; ++i) {
    h ^= (bits >> (8 * i)) & 0xffu;
    h *= 0x100000001b3ull;
  }
}

std::string AnswerLabel(const char* name, const Orvane::PoolPhysics::AimLines::AimInfo& aim) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (const auto& entry : aim.Traces()) {
    for (const auto& p : entry.second.Points()) {
      MixFloat(h, p.x);
      MixFloat(h, p.y);
      MixFloat(h, p.z);
    }
  }
  char text[64];
  std::snprintf(text, sizeof text, "%s, hash %016" PRIx64, name, h);
  return text;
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
  state.SetLabel(AnswerLabel(NameOf(static_cast<int>(state.range(0))), mgr.GetAim(impulse)));
  state.counters["points"] = static_cast<double>(points);
  state.counters["allocs/query"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_GetAimFullRack)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
