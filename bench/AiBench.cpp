// The shot search and the first-pot finder on the standard table at the
// break position (the rack of seed 0 from the foot spot, the cue ball on
// the head string):
//   - one shot-search decision: the whole search (84 candidates, their
//     pocket and contact casts, score and ranking), as auto-aim runs it in
//     one call; the search writes one debug log line per candidate, which
//     is part of its cost;
//   - one ball-in-hand decision of a computer player: the trial searches
//     from where the cue ball stands and from every place of the grid over
//     the standard ball-in-hand region (an upper bound: the real decision
//     skips the places the drop test refuses), the players' phase open, no
//     per-candidate log lines, the winning place kept (on the racked table
//     no place gives a pot: the worst case, 84 candidates in every trial);
//   - one first-pot prediction: the strike replayed on the finder's mirror
//     table until the first ball touches a pocket (the finder set to run the
//     whole replay in one display frame; that frame also steps the main
//     table once).
// Each run's label is a hash of its answer: FNV-1a over the candidates'
// raw scores, targets, contact points and powers, or the first potted ball,
// its pocket and the mirror frames (the same on every build that keeps the
// results).

#include <benchmark/benchmark.h>

#include <array>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ShotTable.h"
#include "engine/SceneObject.h"
#include "poolphysics/HandleBallCarefully.h"
#include "poolphysics/PhysicsConstants.h"
#include "rules/ComputerPlayerControl.h"
#include "rules/GetFirstPotted.h"
#include "rules/Pool8BallGameStates.h"
#include "rules/PoolRulesPatternGenerator.h"
#include "rules/ai/BallInHandChoice.h"
#include "rules/ai/PoolAI8Ball.h"

namespace {

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using ShotRunner::Shot;
using ShotRunner::ShotTable;

constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull;
constexpr uint64_t kFnvPrime = 0x100000001b3ull;

void Mix(uint64_t& h, int64_t value) {
  for (int i = 0; i < 8; ++i) {
    h ^= (static_cast<uint64_t>(value) >> (8 * i)) & 0xffu;
    h *= kFnvPrime;
  }
}

std::string HashLabel(uint64_t h) {
  char text[32];
  std::snprintf(text, sizeof text, "hash %016" PRIx64, h);
  return text;
}

bool Layout(benchmark::State& state, Orvane::PoolPhysics::TableLayout& layout) {
  std::string error;
  if (ShotTable::LoadStandard(layout, error)) return true;
  state.SkipWithError(error.c_str());
  return false;
}

Orvane::Rules::Pool8BallGameStates BreakTable() {
  Orvane::Rules::PoolRulesPatternGenerator::BallPosMap rack;
  Orvane::Rules::PoolRulesPatternGenerator::Generate8BallPattern(
      rack, 0, Orvane::PoolPhysics::PhysicsConstants::DEFAULT_RADIUS, Fix64Vec3(0.0f, 0.0f, 9.0f));
  Orvane::Rules::BallPositionMap positions;
  positions.Set(0, Fix64Vec3(0.0f, 0.0f, -9.0f));
  for (const auto& [id, p] : rack) positions.Set(id, Fix64Vec3(p.x, Fix64::Zero, p.z));
  Orvane::Rules::Pool8BallGameStates states;
  states.SetBallPositions(std::move(positions));
  states.SetCurrentPlayerTurn(0);
  using Phase = Orvane::Rules::Pool8BallPlayerPhase;
  states.SetPlayerPhases(std::array<Phase, 2>{Phase::Break, Phase::Break});
  return states;
}

void BM_ShotSearchDecisionOnTheBreak(benchmark::State& state) {
  Orvane::PoolPhysics::TableLayout layout;
  if (!Layout(state, layout)) return;
  ShotTable table(layout);
  Orvane::AI::PoolAI8Ball brain;
  brain.Initialize(&table.Simulator());
  const Orvane::Rules::Pool8BallGameStates states = BreakTable();
  std::size_t candidates = 0;
  for (auto _ : state) {
    brain.GetThink(states).RunToEnd();
    candidates = brain.StrikeUnits().size();
    benchmark::DoNotOptimize(brain.StrikeUnits().data());
  }
  uint64_t h = kFnvOffset;
  for (const auto& unit : brain.StrikeUnits()) {
    Mix(h, unit.Score);
    Mix(h, unit.targetBall);
    Mix(h, unit.targetPocket);
    Mix(h, unit.directShotHitPos.x.RawValue());
    Mix(h, unit.directShotHitPos.z.RawValue());
    Mix(h, unit.power.RawValue());
  }
  state.SetLabel(HashLabel(h));
  state.counters["candidates"] = static_cast<double>(candidates);
  state.counters["decisions/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ShotSearchDecisionOnTheBreak)->Unit(benchmark::kMillisecond);

void BM_BallInHandDecisionOnTheOpenTable(benchmark::State& state) {
  Orvane::PoolPhysics::TableLayout layout;
  if (!Layout(state, layout)) return;
  ShotTable table(layout);
  Orvane::AI::PoolAI8Ball brain;
  brain.Initialize(&table.Simulator());
  brain.SetLogsChecks(false);
  Orvane::Rules::Pool8BallGameStates states = BreakTable();
  using Phase = Orvane::Rules::Pool8BallPlayerPhase;
  states.SetPlayerPhases(std::array<Phase, 2>{Phase::UnSelected, Phase::UnSelected});
  const Orvane::PoolPhysics::HandleBallCarefully hand;
  std::vector<Fix64Vec3> places{states.BallPositions()->At(0)};
  const std::vector<Fix64Vec3> grid =
      Orvane::AI::BallInHandChoice::Places(hand.SetConstraint(), Orvane::PoolPhysics::PhysicsConstants::DEFAULT_RADIUS);
  places.insert(places.end(), grid.begin(), grid.end());
  std::optional<Orvane::AI::StrikeUnit> best;
  for (auto _ : state) {
    best.reset();
    for (const Fix64Vec3& place : places) {
      Orvane::Rules::Pool8BallGameStates trial = states;
      Orvane::Rules::BallPositionMap moved = *states.BallPositions();
      moved.Set(0, place);
      trial.SetBallPositions(std::move(moved));
      brain.GetThink(trial).RunToEnd();
      const std::optional<Orvane::AI::StrikeUnit> pot = Orvane::Rules::ComputerPlayerControl::PlayablePot(brain);
      if (pot && Orvane::AI::BallInHandChoice::IsBetter(*pot, best)) best = pot;
    }
    benchmark::DoNotOptimize(best);
  }
  state.counters["trials"] = static_cast<double>(places.size());
  state.counters["score"] = best ? static_cast<double>(best->Score) : -1.0;
  state.counters["place x"] = best ? static_cast<double>(best->cueBallPos.x) : 0.0;
  state.counters["place z"] = best ? static_cast<double>(best->cueBallPos.z) : 0.0;
  state.counters["decisions/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BallInHandDecisionOnTheOpenTable)->Unit(benchmark::kMillisecond);

void BM_FirstPotPredictionOfTheBreak(benchmark::State& state) {
  Orvane::PoolPhysics::TableLayout layout;
  if (!Layout(state, layout)) return;
  ShotTable table(layout);
  auto* finder = Engine::SceneObject::Create("FirstPot")->AddComponent<Orvane::Rules::GetFirstPotted>();
  finder->SetSpeedUpFactor(std::numeric_limits<int>::max());
  table.Step();  // the finder takes its mirror and the striker
  if (!finder->IsAvailable()) {
    state.SkipWithError("the first-pot finder did not start");
    return;
  }
  const Shot breakShot;
  int mirrorFrames = 0;
  bool potFound = false;
  uint64_t h = kFnvOffset;
  for (auto _ : state) {
    state.PauseTiming();
    table.Rack(breakShot.cue, breakShot.armBreak);
    state.ResumeTiming();
    table.Strike(breakShot);  // the finder resets its mirror to the struck table
    table.Step();             // and replays the strike to its first pot
    mirrorFrames = finder->Mirror()->FrameNow();
    potFound = finder->LastResultBall() != nullptr;
    h = kFnvOffset;
    if (potFound) {
      Mix(h, finder->LastResultBall()->BallID());
      Mix(h, finder->LastResultPocket() != nullptr ? finder->LastResultPocket()->ColliIndex() : -1);
    }
    Mix(h, mirrorFrames);
  }
  state.SetLabel(HashLabel(h));
  if (!potFound) state.SkipWithError("no pot predicted");
  state.counters["mirror frames"] = static_cast<double>(mirrorFrames);
}
BENCHMARK(BM_FirstPotPredictionOfTheBreak)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
