/*
 * Runs the turn cycle on timers in place of a real game. The counting phase handlers pass their
 * wait, log line and result flag to one shared count-down, which starts when requireUpdateRemains
 * is set and ends by raising that flag. Phase entry and each finish both set requireUpdateRemains
 * again, so a single remains serves all these phases. Strike power is handled apart, by a schedule
 * built in the constructor and added to the cycle at game init or restore.
 */
#include "rules/PoolRulesDebug.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Log.h"
#include "rules/PoolGameStates.h"
#include "rules/cycle/IngameTaskTools.h"

namespace Orvane::Rules {

using Cycle::IngameTaskTools;
using Cycle::PoolPhase;

PoolRulesDebug::PoolRulesDebug() {
  // The callback captures a bare this, so the schedule must not complete after this component is
  // gone.
  strikeMonoPowerModifier =
      IngameTaskTools::ToPhaseSchedule(PoolPhase::Strike, true, false, [this] { ResetStrikePower(); }, {}, {}, 3.0f);
}

void PoolRulesDebug::OnAwake() {
  SetInstance(this);
  // Every phase entered arms its handler, however it was entered (after a
  // strike, a forced game over or a restart as well as after a finish).
  Cycle().EventOnAllPrePhaseTaskComplete.Add(this, [this](PoolPhase) { requireUpdateRemains = true; });
}

std::unique_ptr<IPoolGameStates> PoolRulesDebug::GetCurrentGameStates() {
  auto states = std::make_unique<PoolGameStates>();
  GetCurrentGameStatesBase(*states);
  return states;
}

void PoolRulesDebug::OnUpdate() {
  // The base steps first, so the views show the time and turn this frame ends with.
  PoolRulesBase::OnUpdate();
  if (countDown) countDown(FormatRemains(remains));
  if (turnView) turnView("T" + std::to_string(GameTurn()));
}

std::string PoolRulesDebug::FormatRemains(float value) {
  // Rounding comes before printing because printf may round a tie to even: 0.25 becomes 2.5, then
  // 3, and shows as 0.3 instead of 0.2.
  const double rounded = std::round(static_cast<double>(value) * 10.0) / 10.0;
  char text[64];
  std::snprintf(text, sizeof text, "%.1f", rounded);
  return text;
}

void PoolRulesDebug::Count(float deltaTime, float seconds, std::string_view line, bool PoolRulesBase::*flag,
                           const std::function<void()>& onFirst) {
  if (requireUpdateRemains) {
    requireUpdateRemains = false;
    if (onFirst) onFirst();
    remains = seconds;
    Engine::Log::Info(line);
  }
  // The first run pays for its own frame too. With 2 seconds and a delta of 0.5, remains goes 1.5,
  // 1.0, 0.5, 0.0, and the fifth run finishes at -0.5, since exactly 0 does not end the wait.
  remains -= deltaTime;
  if (remains < 0.0f) Finish(flag);
}

void PoolRulesDebug::Finish(bool PoolRulesBase::*flag) {
  turnInitComplete = false;
  poolInitComplete = false;
  timeUp = false;
  hasStrikeOrder = false;
  strikeComplete = false;
  allBallSleep = false;
  parseComplete = false;
  turnEnd = false;
  gameover = false;
  requireUpdateRemains = true;
  // Must follow the clears, because the flag pointed to is among those just cleared.
  this->*flag = true;
}

void PoolRulesDebug::StartPoolInit() {
  // Added once, however often the game is started on this component.
  PhaseScheduleList& schedules = Schedules();
  if (std::find(schedules.begin(), schedules.end(), strikeMonoPowerModifier) == schedules.end()) {
    schedules.push_back(strikeMonoPowerModifier);
  }
}

void PoolRulesDebug::GameInitUpdate(float deltaTime) {
  Count(deltaTime, 2.0f, "[Rule] Pool init", &PoolRulesDebug::poolInitComplete, [this] { StartPoolInit(); });
}

void PoolRulesDebug::GameRestoreUpdate(float deltaTime) {
  Count(deltaTime, 2.0f, "[Rule] Pool init", &PoolRulesDebug::poolInitComplete, [this] { StartPoolInit(); });
}

void PoolRulesDebug::TurnBeginUpdate(float deltaTime) {
  Count(deltaTime, 2.0f, "[Rule] Turn Begin", &PoolRulesDebug::turnInitComplete);
}

void PoolRulesDebug::WaitForStrikeUpdate(float deltaTime) {
  Count(deltaTime, 30.0f, "[Rule] Player Turn", &PoolRulesDebug::timeUp);
}

void PoolRulesDebug::WaitforParse(float deltaTime) {
  Count(deltaTime, 2.0f, "[Rule] Parse", &PoolRulesDebug::parseComplete);
}

void PoolRulesDebug::SettleTurnUpdate(float deltaTime) {
  Count(deltaTime, 2.0f, "[Rule] Settle Turn", &PoolRulesDebug::turnEnd);
}

void PoolRulesDebug::GameOverUpdate(float) {
  if (!requireUpdateRemains) return;
  requireUpdateRemains = false;
  Engine::Log::Info("[Rule] GameOver");
}

void PoolRulesDebug::ResetStrikePower() {
  Engine::Log::Info("[Debug Rule] Reset strike power");
  // Only the direction survives: a linear impulse along (3, 0, 4) becomes about (48, 0, 64) at
  // power 80, however strong it was.
  strikeImpulse = Fix64PhysImpulse(strikeImpulse.LinearImpulse.Normalize() * monoPower, FixedMath::Fix64Vec3::Zeros);
}

}  // namespace Orvane::Rules
