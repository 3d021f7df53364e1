#pragma once
// PoolRulesCtrlT<T> / PoolRulesCtrl: the rules controller, the one meeting
// point of a rules component and the host that plays the match.
//
// It hooks eight schedules into the rules' phase cycle and from them raises
// the match events (game start, turn begin, after strike, turn end with the
// verdict, game over, the check before a turn begins) and makes the cycle
// wait for the host's orders:
//   - RequireBeginTurnOrder: every turn change waits for CanBeginTurn, which
//     is cleared when the wait starts (a permission given earlier is
//     discarded) and when it ends;
//   - RequireCanStrikeOrder: an accepted strike waits for CanStrike (the cue
//     animation reached the ball), at most MaxStrikeAnimaDuration seconds
//     (taken when the wait takes its limit); CanStrike is cleared after;
//   - 8-ball rules only: RequireTimeOutOrder and IsTimeOut (an expired
//     countdown waits for the host's time-out), IsExpectedlyTimeOut. Other
//     rules read false and ignore writes.
// Events in a turn: OnStartGame (after GameInit/GameRestore took its path),
// BeforeTurnBeginChk (start of ChangeTurn, only with the order required),
// OnTurnBegin (start of Aim), OnTimeOutExpectly (the 8-ball countdown ran
// out), AfterStrike (after Strike took its path), OnTurnEnd (after
// TurnEnding took its path), OnGameOver (start of GameOver). A restored game
// raises OnStartGame too; EventOnRestoreGame is never raised.
// OnTurnUpdate is raised every display frame from installation on, on a
// routine of the rules component.
//
// One controller per rules component, kept in a registry (GetCtrl); entries
// of destroyed rules components are dropped when a later controller is made.
// C++ cannot give a class and a class template one name: the generic form is
// PoolRulesCtrlT<T>, and PoolRulesCtrl (over PoolRulesBase) is the one the
// host and the players use; both registries yield the same object.
//
// Main thread only.

#include <algorithm>
#include <any>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Event.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "rules/PoolRules8Ball.h"
#include "rules/PoolRulesBase.h"
#include "rules/cycle/IngameTaskTools.h"

namespace Orvane::Rules {

template <class T>
class PoolRulesCtrlT {
 public:
  using DelTurnBegin = ::Engine::Event<T*, int, int, PoolPlayer*>;
  using DelTurnEnd = ::Engine::Event<T*, int, int, PoolPlayer*, std::any>;
  using DelBeforeTurnBeginChk = ::Engine::Event<T*, int, int, PoolPlayer*, std::any>;
  using DelInTurnUpdate = ::Engine::Event<T*, int, int>;
  using DelOnTimeOutExpectly = ::Engine::Event<T*, int, int, PoolPlayer*>;
  using DelAfterStrike = ::Engine::Event<T*, int, int>;
  using DelGameOver = ::Engine::Event<T*, int, std::any>;

  static constexpr std::string_view INSTALL_LINE = "[RuleCtrl] on install";

  virtual ~PoolRulesCtrlT() = default;
  PoolRulesCtrlT(const PoolRulesCtrlT&) = delete;
  PoolRulesCtrlT& operator=(const PoolRulesCtrlT&) = delete;

  // Null for a missing or destroyed rules component; the registered
  // controller; else a new one, installed.
  static PoolRulesCtrlT* GetCtrl(T* mainRules) {
    if (!Alive(mainRules)) return nullptr;
    if (PoolRulesCtrlT* found = Find(mainRules)) return found;
    std::shared_ptr<PoolRulesCtrlT> made(new PoolRulesCtrlT(mainRules));
    Register(mainRules, made);
    return made.get();
  }

  DelTurnBegin EventOnStartGame;
  DelTurnBegin EventOnRestoreGame;
  DelTurnBegin EventOnTurnBegin;
  DelTurnEnd EventOnTurnEnd;
  DelBeforeTurnBeginChk EventBeforeTurnBeginChk;
  DelInTurnUpdate EventOnTurnUpdate;
  DelOnTimeOutExpectly EventOnTimeOutExpectly;
  DelAfterStrike EventAfterStrike;
  DelGameOver EventOnGameOver;

  T* MainRule() const { return mainRules.Get(); }
  void SetMainRule(T* value) {
    if (value == mainRules.Get()) return;
    if (mainRules.Get() != nullptr) UninstallBase();
    mainRules = value;
    if (Alive(value)) InstallBase(value);
  }

  bool RequireBeginTurnOrder = false;
  bool CanBeginTurn = false;
  bool RequireCanStrikeOrder = false;
  bool CanStrike = false;
  float MaxStrikeAnimaDuration = 3.0f;

  bool RequireTimeOutOrder() const {
    PoolRules8Ball* r = Rules8();
    return r != nullptr && r->RequireTimeOutOrder();
  }
  void SetRequireTimeOutOrder(bool value) {
    if (PoolRules8Ball* r = Rules8()) r->SetRequireTimeOutOrder(value);
  }
  bool IsTimeOut() const {
    PoolRules8Ball* r = Rules8();
    return r != nullptr && r->IsTimeOut();
  }
  void SetIsTimeOut(bool value) {
    if (PoolRules8Ball* r = Rules8()) r->SetIsTimeOut(value);
  }
  bool IsExpectedlyTimeOut() const {
    PoolRules8Ball* r = Rules8();
    return r != nullptr && r->IsExpectedlyTimeOut();
  }
  bool WithCountDown() const { return Rules8() != nullptr; }
  bool PauseRule() const { return mainRules.Get() != nullptr && mainRules->PauseRule(); }
  void SetPauseRule(bool v) {
    if (T* r = mainRules.Get()) r->SetPauseRule(v);
  }
  bool PausePhys() const { return mainRules.Get() != nullptr && mainRules->PausePhys(); }
  void SetPausePhys(bool v) {
    if (T* r = mainRules.Get()) r->SetPausePhys(v);
  }
  bool PauseAll() const { return mainRules.Get() != nullptr && mainRules->PauseAll(); }
  void SetPauseAll(bool v) {
    if (T* r = mainRules.Get()) r->SetPauseAll(v);
  }

  void StartOrRestoreGame(const IPoolGameStates* poolState) {
    if (T* r = mainRules.Get()) r->InitGame({}, poolState);
  }
  std::unique_ptr<IPoolGameStates> GetCurrentPoolState() {
    T* r = mainRules.Get();
    return r != nullptr ? r->GetCurrentGameStates() : nullptr;
  }
  bool CurrentPlayerOrderStrike(const PoolPhysics::Fix64PhysImpulse& impulse) {
    T* r = mainRules.Get();
    PoolPlayer* player = r != nullptr ? r->CurrentPlayer() : nullptr;
    return player != nullptr && player->Strike(impulse);
  }

  bool InstallBase(T* rules) {
    using Cycle::IngameTaskTools;
    using Cycle::PoolPhase;
    if (!Alive(rules)) return false;
    if (!onStartGame) {
      onStartGame = IngameTaskTools::ToPhaseSchedule(PoolPhase::GameInit, false, true, [this] { RaiseStart(); });
      onRestoreGame = IngameTaskTools::ToPhaseSchedule(PoolPhase::GameRestore, false, true, [this] { RaiseStart(); });
      onTurnBegin = IngameTaskTools::ToPhaseSchedule(PoolPhase::Aim, true, false, [this] {
        if (T* r = mainRules.Get()) EventOnTurnBegin.Invoke(r, r->GameTurn(), r->CurrentPlayerTurn(), r->CurrentPlayer());
      });
      canTurnBeginChk = IngameTaskTools::ToPhaseSchedule(
          PoolPhase::ChangeTurn, true, false, [this] { CanBeginTurn = false; }, [this] { CanBeginTurn = false; },
          [this] { return TurnBeginCheck(); }, 99999.0f);
      onTurnEnd = IngameTaskTools::ToPhaseSchedule(PoolPhase::TurnEnding, false, true, [this] {
        if (T* r = mainRules.Get()) {
          EventOnTurnEnd.Invoke(r, r->GameTurn(), r->CurrentPlayerTurn(), r->CurrentPlayer(), r->LastParseResult());
        }
      });
      afterStrike = IngameTaskTools::ToPhaseSchedule(PoolPhase::Strike, false, true, [this] {
        if (T* r = mainRules.Get()) EventAfterStrike.Invoke(r, r->GameTurn(), r->CurrentPlayerTurn());
      });
      onGameOver = IngameTaskTools::ToPhaseSchedule(PoolPhase::GameOver, true, false, [this] {
        if (T* r = mainRules.Get()) EventOnGameOver.Invoke(r, r->WinPlayerSide(), r->LastParseResult());
      });
      waitForStrikeAnima = IngameTaskTools::ToPhaseSchedule(
          [] { return PoolPhase::Strike; }, [] { return true; }, [] { return false; }, [this] { CanStrike = false; },
          [this] { CanStrike = false; }, [this] { return StrikeCheck(); }, [this] { return MaxStrikeAnimaDuration; });
    }
    ::Engine::Log::Info(INSTALL_LINE);
    Cycle::PhaseScheduleList& schedules = rules->Schedules();
    for (const auto& s : Owned()) schedules.push_back(s);
    if (auto* r8 = dynamic_cast<PoolRules8Ball*>(rules)) {
      r8->EventOnTimeOutExpectedly.Remove(this);
      r8->EventOnTimeOutExpectedly.Add(this, [this](PoolRules8Ball*) { RelayTimeOut(); });
    }
    onTurnUpdate = rules->StartRoutine(TurnUpdate());
    return true;
  }

  void UninstallBase() {
    T* rules = mainRules.Get();
    if (rules != nullptr) {
      Cycle::PhaseScheduleList& schedules = rules->Schedules();
      for (const auto& s : Owned()) {
        const auto it = std::find(schedules.begin(), schedules.end(), s);
        if (it != schedules.end()) schedules.erase(it);
      }
      if (auto* r8 = dynamic_cast<PoolRules8Ball*>(rules)) r8->EventOnTimeOutExpectedly.Remove(this);
      rules->StopRoutine(onTurnUpdate);
    }
    onTurnUpdate = {};
    mainRules.Reset();
  }

 protected:
  explicit PoolRulesCtrlT(T* rules) { SetMainRule(rules); }

  static bool Alive(T* rules) { return rules != nullptr && !rules->IsDestroying(); }

  struct Entry {
    ::Engine::Handle<T> rules;
    std::shared_ptr<PoolRulesCtrlT> ctrl;
  };
  static std::vector<Entry>& Instances() {
    static std::vector<Entry> instances;
    return instances;
  }
  static PoolRulesCtrlT* Find(T* rules) {
    for (const Entry& e : Instances()) {
      if (e.rules.Get() == rules && e.ctrl && e.ctrl->mainRules.Get() == rules) return e.ctrl.get();
    }
    return nullptr;
  }
  static void Register(T* rules, std::shared_ptr<PoolRulesCtrlT> ctrl) {
    std::vector<Entry>& list = Instances();
    std::erase_if(list, [rules](const Entry& e) { return !Alive(e.rules.Get()) || e.rules.Get() == rules; });
    list.push_back({::Engine::Handle<T>(rules), std::move(ctrl)});
  }

 private:
  PoolRules8Ball* Rules8() const { return dynamic_cast<PoolRules8Ball*>(mainRules.Get()); }
  std::vector<std::shared_ptr<Cycle::IPhaseSchedule>> Owned() const {
    return {onStartGame, onRestoreGame, onTurnBegin, canTurnBeginChk, onTurnEnd, afterStrike, onGameOver,
            waitForStrikeAnima};
  }
  void RaiseStart() {
    if (T* r = mainRules.Get()) EventOnStartGame.Invoke(r, r->GameTurn(), r->CurrentPlayerTurn(), r->CurrentPlayer());
  }
  void RelayTimeOut() {
    if (T* r = mainRules.Get()) EventOnTimeOutExpectly.Invoke(r, r->GameTurn(), r->CurrentPlayerTurn(), r->CurrentPlayer());
  }
  Cycle::CycleTask TurnBeginCheck() {
    return Cycle::CycleTask([this, first = true]() mutable {
      if (first) {
        first = false;
        if (!RequireBeginTurnOrder) return false;
        CanBeginTurn = false;
        if (T* r = mainRules.Get()) {
          EventBeforeTurnBeginChk.Invoke(r, r->GameTurn(), r->CurrentPlayerTurn(), r->CurrentPlayer(),
                                         r->LastParseResult());
        }
      }
      return !CanBeginTurn;
    });
  }
  Cycle::CycleTask StrikeCheck() {
    return Cycle::CycleTask([this] { return RequireCanStrikeOrder && !CanStrike; });
  }
  ::Engine::Routine TurnUpdate() {
    for (;;) {
      if (T* r = mainRules.Get()) EventOnTurnUpdate.Invoke(r, r->GameTurn(), r->CurrentPlayerTurn());
      co_await ::Engine::NextFrame{};
    }
  }

  ::Engine::Handle<T> mainRules;
  std::shared_ptr<Cycle::IPhaseSchedule> onStartGame, onRestoreGame, onTurnEnd, canTurnBeginChk, onTurnBegin,
      waitForStrikeAnima, afterStrike, onGameOver;
  ::Engine::RoutineHandle onTurnUpdate;
};

class PoolRulesCtrl : public PoolRulesCtrlT<PoolRulesBase> {
 public:
  static PoolRulesCtrl* GetCtrl(PoolRulesBase* mainRules) {
    if (!Alive(mainRules)) return nullptr;
    for (const OwnEntry& e : OwnInstances()) {
      if (e.rules.Get() == mainRules && e.ctrl && e.ctrl->MainRule() == mainRules) return e.ctrl.get();
    }
    std::shared_ptr<PoolRulesCtrl> made(new PoolRulesCtrl(mainRules));
    Register(mainRules, made);
    std::erase_if(OwnInstances(),
                  [mainRules](const OwnEntry& e) { return !Alive(e.rules.Get()) || e.rules.Get() == mainRules; });
    OwnInstances().push_back({::Engine::Handle<PoolRulesBase>(mainRules), made});
    return made.get();
  }

 private:
  explicit PoolRulesCtrl(PoolRulesBase* rules) : PoolRulesCtrlT<PoolRulesBase>(rules) {}
  struct OwnEntry {
    ::Engine::Handle<PoolRulesBase> rules;
    std::shared_ptr<PoolRulesCtrl> ctrl;
  };
  static std::vector<OwnEntry>& OwnInstances() {
    static std::vector<OwnEntry> instances;
    return instances;
  }
};

}  // namespace Orvane::Rules
