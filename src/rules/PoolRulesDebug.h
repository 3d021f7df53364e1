#pragma once
// PoolRulesDebug: a placeholder rules component without game rules, for
// trying the turn cycle and the controls on a table without a real game.
//
// Its phase handlers wait fixed times and log the phases: on the first run
// of a phase a handler sets the time left (remains) and logs its line, and on
// every run (the first included) remains goes down by the frame's delta;
// once remains is below 0 the handler finishes: every turn flag is cleared
// (the forced game over stays), the next phase's handler is armed, and the
// handler's flag is set.
//
//   game init / restore  2 s   "[Rule] Pool init"     -> poolInitComplete
//                        (and the strike-reset schedule joins the cycle)
//   turn begin           2 s   "[Rule] Turn Begin"    -> turnInitComplete
//   waiting for strike  30 s   "[Rule] Player Turn"   -> timeUp
//   parse                2 s   "[Rule] Parse"         -> parseComplete
//   settle turn          2 s   "[Rule] Settle Turn"   -> turnEnd
//   game over                  "[Rule] GameOver"      (no count-down)
//
// The strike-reset schedule (working in Strike, before the phase, 3 s) logs
// "[Debug Rule] Reset strike power" when it completes and replaces the
// pending strike by its linear part's direction times monoPower (80) with no
// spin.
//
// A handler is armed for its first run whenever its phase is entered (when
// the phase's pre-phase wait is over), so a phase entered after a strike, a
// forced game over or a restart starts its own wait and logs its line too.
//
// Every frame it steps the cycle as the base does, then shows remains ("0.0"
// form) on the count-down view and "T" and the game turn on the turn view,
// when they are set. It has one player slot, which stays empty; its snapshot
// is the plain one.

#include <any>
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "fixedmath/Fix64.h"
#include "rules/PoolRulesBase.h"
#include "rules/cycle/IPhaseSchedule.h"

namespace Orvane::Rules {

class PoolRulesDebug : public PoolRulesBase {
 public:
  using Fix64 = FixedMath::Fix64;
  // A text view of the scene (a label); receives the text to show.
  using TextView = std::function<void(const std::string&)>;

  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.Rules.PoolRulesDebug";

  PoolRulesDebug();

  std::span<PoolPlayer* const> AllPlayers() const override { return players; }
  std::any LastParseResult() const override { return {}; }
  int32_t WinPlayerSide() const override { return 0; }
  std::unique_ptr<IPoolGameStates> GetCurrentGameStates() override;

  float Remains() const { return remains; }
  bool RequireUpdateRemains() const { return requireUpdateRemains; }
  Fix64 MonoPower() const { return monoPower; }
  const std::shared_ptr<Rules::Cycle::IPhaseSchedule>& StrikeMonoPowerModifier() const { return strikeMonoPowerModifier; }
  void SetCountDown(TextView view) { countDown = std::move(view); }
  void SetTurnView(TextView view) { turnView = std::move(view); }

  // The count-down text: remains rounded to one decimal, half away from zero.
  static std::string FormatRemains(float value);

 protected:
  void OnAwake() override;
  void OnUpdate() override;
  void GameInitUpdate(float deltaTime) override;
  void GameRestoreUpdate(float deltaTime) override;
  void TurnBeginUpdate(float deltaTime) override;
  void WaitForStrikeUpdate(float deltaTime) override;
  void WaitforParse(float deltaTime) override;
  void SettleTurnUpdate(float deltaTime) override;
  void GameOverUpdate(float deltaTime) override;

 private:
  // One counting handler: on its first run `onFirst`, remains = seconds and
  // the line logged; then the count-down, and at its end the finish.
  void Count(float deltaTime, float seconds, std::string_view line, bool PoolRulesBase::*flag,
             const std::function<void()>& onFirst = {});
  void Finish(bool PoolRulesBase::*flag);
  void StartPoolInit();
  void ResetStrikePower();

  bool requireUpdateRemains = true;
  float remains = 1.0f;
  TextView countDown;
  TextView turnView;
  std::array<PoolPlayer*, 1> players{};
  Fix64 monoPower = Fix64(80);
  std::shared_ptr<Rules::Cycle::IPhaseSchedule> strikeMonoPowerModifier;
};

}  // namespace Orvane::Rules
