// The table simulator on the standard table, stepped as a pool scene steps
// it (one runtime frame with one fixed step per table step):
//   - the break played to rest (shots and steps per second);
//   - one ball alone struck across the table, to rest;
//   - heap allocations per step of a break once warm (zero, steps with a
//     pot included; the steps without a pot are also reported apart).
// Every heap allocation of this program is counted.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "ShotSet.h"
#include "ShotTable.h"
#include "support/AllocationCounter.h"

namespace {

using namespace ShotRunner;

bool Layout(benchmark::State& state, TableLayout& layout) {
  std::string error;
  if (ShotTable::LoadStandard(layout, error)) return true;
  state.SkipWithError(error.c_str());
  return false;
}

// Rack, strike, steps to rest; the number of steps.
int PlayToRest(ShotTable& table, const Shot& shot) {
  table.Rack(shot.cue, shot.armBreak);
  table.Strike(shot);
  int steps = 0;
  while (steps < kShotStepLimit) {
    table.Step();
    ++steps;
    if (table.Simulator().IsAllBallsSleeping()) break;
  }
  return steps;
}

void BM_BreakToRest(benchmark::State& state) {
  TableLayout layout;
  if (!Layout(state, layout)) return;
  ShotTable table(layout);
  const Shot shot = DeterminismShots().front();  // 40 straight up the table, the spread armed
  long steps = 0;
  for (auto _ : state) steps += PlayToRest(table, shot);
  state.counters["shots/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
  state.counters["steps/shot"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BreakToRest)->Unit(benchmark::kMillisecond);

void BM_SingleBallAcrossTheTable(benchmark::State& state) {
  TableLayout layout;
  if (!Layout(state, layout)) return;
  layout.balls.erase(std::remove_if(layout.balls.begin(), layout.balls.end(),
                                    [](const TableLayout::BallData& b) { return b.id != 0; }),
                     layout.balls.end());
  ShotTable table(layout);
  Shot shot;
  shot.cue = Fix64Vec3(Fix64(-7), Fix64::Zero, Fix64(-16));
  shot.direction = Fix64Vec3(Fix64(1), Fix64::Zero, Fix64(2));
  shot.speed = Fix64(30);
  shot.armBreak = false;
  long steps = 0;
  for (auto _ : state) steps += PlayToRest(table, shot);
  state.counters["shots/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
  state.counters["steps/shot"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SingleBallAcrossTheTable)->Unit(benchmark::kMillisecond);

void BM_AllocationsPerStep(benchmark::State& state) {
  TableLayout layout;
  if (!Layout(state, layout)) return;
  ShotTable table(layout);
  const Shot shot = DeterminismShots().front();
  PlayToRest(table, shot);  // warm-up
  long steps = 0;
  long quiet = 0;
  long quietAllocations = 0;
  long allocations = 0;
  long pots = 0;
  for (auto _ : state) {
    table.Rack(shot.cue, shot.armBreak);
    table.Strike(shot);
    for (int i = 0; i < kShotStepLimit; ++i) {
      const std::size_t potsBefore = table.Pots().size();
      const long before = TestSupport::AllocationCount();
      table.Step();
      const long made = TestSupport::AllocationCount() - before;
      ++steps;
      allocations += made;
      if (table.Pots().size() == potsBefore) {
        ++quiet;
        quietAllocations += made;
      }
      if (table.Simulator().IsAllBallsSleeping()) break;
    }
    pots += static_cast<long>(table.Pots().size());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["allocs/step"] = static_cast<double>(allocations) / static_cast<double>(steps);
  state.counters["allocs/step_no_pot"] = static_cast<double>(quietAllocations) / static_cast<double>(quiet);
  state.counters["allocs/shot"] = static_cast<double>(allocations) / n;
  state.counters["pots/shot"] = static_cast<double>(pots) / n;
  if (allocations != 0) state.SkipWithError("a warm step allocated");
}
BENCHMARK(BM_AllocationsPerStep)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
