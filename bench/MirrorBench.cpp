// The mirror pools on the standard table, a full rack:
//   - one prediction of the break: a reset of the mirror to the table, the
//     cue striker's impulse on its cue ball, a push to the end of the trace
//     (pushes and engine frames per second);
//   - one time-sliced prediction of the break: the recording push as an
//     engine routine, driven by runtime frames until it ends (the table at
//     rest meanwhile), per push.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "ShotSet.h"
#include "ShotTable.h"
#include "simulator/MirrorPool.h"

namespace {

using namespace ShotRunner;
using Orvane::PoolPhysics::MirrorPool;

struct BreakSetUp {
  Fix64Vec3 linear;
  Fix64Vec3 angular;
};

// A racked table at rest and the cue striker's impulse of the break.
bool PrepareBreak(benchmark::State& state, std::unique_ptr<ShotTable>& table, TableLayout& layout, BreakSetUp& strike) {
  std::string error;
  if (!ShotTable::LoadStandard(layout, error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  table = std::make_unique<ShotTable>(layout);
  const Shot shot = DeterminismShots().front();  // 40 straight up the table, the spread armed
  table->Rack(shot.cue, shot.armBreak);
  table->Strike(shot);
  strike = {table->BallWithId(0)->LinearVelocity(), table->BallWithId(0)->AngularVelocity()};
  table->Rack(shot.cue, shot.armBreak);
  return true;
}

void BM_MirrorResetAndPushBreakToEnd(benchmark::State& state) {
  TableLayout layout;
  std::unique_ptr<ShotTable> table;
  BreakSetUp strike;
  if (!PrepareBreak(state, table, layout, strike)) return;
  MirrorPool* mirror = table->Simulator().GetMirror("bench", false);
  long frames = 0;
  for (auto _ : state) {
    mirror->ResetPool();
    mirror->StrikeBall(strike.linear, strike.angular, 0);
    mirror->PushToEnd();
    frames += mirror->FrameNow();
  }
  state.counters["pushes/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["frames/push"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MirrorResetAndPushBreakToEnd)->Unit(benchmark::kMillisecond);

void BM_MirrorTimeSlicedBreak(benchmark::State& state) {
  TableLayout layout;
  std::unique_ptr<ShotTable> table;
  BreakSetUp strike;
  if (!PrepareBreak(state, table, layout, strike)) return;
  MirrorPool* mirror = table->Simulator().GetMirror("bench", false);
  long displayFrames = 0;
  long frames = 0;
  for (auto _ : state) {
    mirror->ResetPool();
    mirror->StrikeBall(strike.linear, strike.angular, 0);
    Engine::RoutineHandle push = table->Simulator().StartRoutine(mirror->PushToEndCoroutine());
    while (push.IsRunning()) {
      table->Step();
      ++displayFrames;
    }
    frames += mirror->FrameNow();
  }
  state.counters["frames/push"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["display frames/push"] = static_cast<double>(displayFrames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MirrorTimeSlicedBreak)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
