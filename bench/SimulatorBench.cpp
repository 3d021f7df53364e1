// The table simulator on the standard table, stepped as a pool scene steps
// it (one runtime frame with one fixed step per table step):
//   - the break played to rest (shots and steps per second);
//   - one ball alone struck across the table, to rest;
//   - the step's cost against the number of balls on the table: n balls in
//     all (1, 2, 4, 8, 16), the n - 1 object balls at rest on fixed spots
//     scattered over the foot half and the cue ball struck up the table into
//     them, to rest; the time per step, read across n, gives the growth per
//     ball;
//   - heap allocations per step of a break once warm (zero, steps with a
//     pot included; the steps without a pot are also reported apart).
// Every heap allocation of this program is counted. Each run's label is the
// table hash at rest of its last shot (the same on every build that keeps
// the simulation's results).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cinttypes>
#include <cstddef>
#include <cstdio>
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

// "hash 0123456789abcdef" of the table now.
std::string HashLabel(const ShotTable& table) {
  char text[32];
  std::snprintf(text, sizeof text, "hash %016" PRIx64, table.Hash());
  return text;
}

// The counters of shots played to rest: shots and steps per second, steps
// per shot and the processor time of one step.
void CountSteps(benchmark::State& state, long steps) {
  state.counters["shots/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["steps/s"] = benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate);
  state.counters["steps/shot"] = static_cast<double>(steps) / static_cast<double>(state.iterations());
  state.counters["time/step"] =
      benchmark::Counter(static_cast<double>(steps), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_BreakToRest(benchmark::State& state) {
  TableLayout layout;
  if (!Layout(state, layout)) return;
  ShotTable table(layout);
  const Shot shot = DeterminismShots().front();  // 40 straight up the table, the spread armed
  long steps = 0;
  for (auto _ : state) steps += PlayToRest(table, shot);
  CountSteps(state, steps);
  state.SetLabel(HashLabel(table));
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
  CountSteps(state, steps);
  state.SetLabel(HashLabel(table));
}
BENCHMARK(BM_SingleBallAcrossTheTable)->Unit(benchmark::kMillisecond);

// The spots of the object balls 1 to 15, in the order they are taken: a
// 4 x 4 lattice over the foot half of the table, 4 apart in x and z, the
// spots taken first spread over it.
constexpr std::array<std::array<int, 2>, 15> kSpots = {{{-2, 4},
                                                        {2, 8},
                                                        {-6, 12},
                                                        {6, 0},
                                                        {2, 0},
                                                        {-2, 12},
                                                        {6, 8},
                                                        {-6, 4},
                                                        {-2, 0},
                                                        {2, 12},
                                                        {6, 4},
                                                        {-6, 8},
                                                        {2, 4},
                                                        {-2, 8},
                                                        {6, 12}}};

void BM_StepCostAgainstBalls(benchmark::State& state) {
  TableLayout layout;
  if (!Layout(state, layout)) return;
  const int n = static_cast<int>(state.range(0));
  std::erase_if(layout.balls, [n](const TableLayout::BallData& b) { return b.id >= n; });
  ShotTable table(layout);
  Shot shot;
  shot.cue = Fix64Vec3(Fix64::Zero, Fix64::Zero, Fix64(-9));
  shot.direction = Fix64Vec3(Fix64(0.1f), Fix64::Zero, Fix64::One);
  shot.speed = Fix64(40);
  shot.armBreak = false;
  long steps = 0;
  for (auto _ : state) {
    table.Rack(shot.cue, shot.armBreak);
    for (int id = 1; id < n; ++id) {
      Ball* ball = table.BallWithId(id);
      const auto& spot = kSpots[static_cast<std::size_t>(id - 1)];
      ball->SetPosition(Fix64Vec3(Fix64(spot[0]), Fix64::Zero, Fix64(spot[1])));
      ball->RefreshAABB();
    }
    table.Simulator().ForceSpatialUpdate();
    table.Strike(shot);
    int shotSteps = 0;
    while (shotSteps < kShotStepLimit) {
      table.Step();
      ++shotSteps;
      if (table.Simulator().IsAllBallsSleeping()) break;
    }
    steps += shotSteps;
  }
  CountSteps(state, steps);
  state.counters["balls"] = static_cast<double>(n);
  state.SetLabel(HashLabel(table));
}
BENCHMARK(BM_StepCostAgainstBalls)->RangeMultiplier(2)->Range(1, 16)->Unit(benchmark::kMillisecond);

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
