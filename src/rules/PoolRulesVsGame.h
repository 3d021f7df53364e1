#pragma once
// PoolRulesVsGame: the part of a two-player game's rules that the 8-ball
// and 9-ball rules share, between the two-player base and the game:
//
// - the two players (slot 0 first) and their phases; the player to play is
//   slot 0 when the current turn is 0, slot 1 otherwise;
// - the aiming countdown: every aiming step takes the frame's time off the
//   remaining time; when it runs out, EventOnTimeOutExpectedly is raised
//   once and, unless a time-out order is required, the game's time-out
//   verdict is set (the game's SetIsTimeOut);
// - the text views of the remaining time ("0.0") and the game turn, shown
//   every frame after the base's step;
// - the turn begin's common end: the strike order bound to the player to
//   play, its OnTurnBegin, the "[Rule] [OnTurnBegin]" log line, and the turn
//   flags and countdown reset;
// - the players made anew from a snapshot's settings, the two-player part of
//   a snapshot in and out, and the phase fix of a game start;
// - the turn change: the base's, then the other slot when the last verdict
//   switches the player;
// - whether the player to play has the cue ball in hand (the last verdict's
//   HandleCueBall, on any turn but a break).
//
// Game is the game's rules class, deriving from this one. It gives
// ParseResultValue() (its last verdict, with SwitchPlayer and
// HandleCueBall), SetIsTimeOut, RealTimeHistory() (its shot recorder) and
// GetNewPlayer(setting); Player, Setting and Phase are its player class,
// player setting and player phase (with ToString and the values Undefined
// and Break).

#include <any>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/Event.h"
#include "engine/Log.h"
#include "poolphysics/Fix64PhysImpulse.h"
#include "poolphysics/IBall.h"
#include "poolphysics/PoolEngine.h"
#include "rules/PoolPlayer.h"
#include "rules/PoolRulesVs.h"

namespace Orvane::Rules {

template <class Game, class Player, class Setting, class Phase>
class PoolRulesVsGame : public PoolRulesVs {
 public:
  using TextView = std::function<void(const std::string&)>;
  using PlayerPhase = Phase;

  ::Engine::Event<Game*> EventOnTimeOutExpectedly;

  std::span<PoolPlayer* const> AllPlayers() const override { return allPlayers; }
  // The player not to play.
  Player* OtherPlayer() const { return players[static_cast<std::size_t>(1 - Slot())]; }
  std::array<PlayerPhase, 2>& PlayerPhases() { return playerPhases; }
  PlayerPhase CurrentPlayerState() const { return playerPhases[static_cast<std::size_t>(Slot())]; }
  void SetCurrentPlayerState(PlayerPhase value) { playerPhases[static_cast<std::size_t>(Slot())] = value; }
  std::any LastParseResult() const override { return Self().ParseResultValue(); }
  // The slot a forced end named, else the game's own verdict.
  int32_t WinPlayerSide() const override { return ForcedWinSide().value_or(winPlayerSide); }
  // The last verdict gave ball in hand, and the turn to play is no break
  // (a break lays the rack and the cue ball anew). A verdict lasts until the
  // next one, so this answers for the turn from its begin to its verdict.
  bool CueBallInHand() const override {
    return Self().ParseResultValue().HandleCueBall && CurrentPlayerState() != PlayerPhase::Break;
  }
  float TimeLimit() const { return timeLimit; }
  void SetTimeLimit(float value) { timeLimit = value; }
  float RemainTime() const { return remainTime; }
  // The host's correction of the aiming time left (a resumed app, the other
  // side's time-out); the countdown goes on from it.
  void SetRemainTime(float value) { remainTime = value; }
  bool RequireTimeOutOrder() const { return requireTimeOutOrder; }
  void SetRequireTimeOutOrder(bool value) { requireTimeOutOrder = value; }
  bool IsTimeOut() const { return timeUp; }
  bool IsExpectedlyTimeOut() const { return isExpectedlyTimeOut; }
  void SetRemainTimesView(TextView view) { remainTimesView = std::move(view); }
  void SetPlayTurnView(TextView view) { playTurnView = std::move(view); }

 protected:
  PoolRulesVsGame() = default;

  const Game& Self() const { return static_cast<const Game&>(*this); }
  Game& Self() { return static_cast<Game&>(*this); }

  int32_t Slot() const { return currentPlayerTurn == 0 ? 0 : 1; }

  void OnUpdate() override {
    PoolRulesVs::OnUpdate();
    if (remainTimesView) {
      char text[32];
      std::snprintf(text, sizeof text, "%.1f", static_cast<double>(remainTime));
      remainTimesView(text);
    }
    if (playTurnView) playTurnView(std::to_string(GameTurn()));
  }

  void WaitForStrikeUpdate(float deltaTime) override {
    if (isExpectedlyTimeOut) return;
    remainTime -= deltaTime;
    if (remainTime > 0.0f) return;
    isExpectedlyTimeOut = true;
    remainTime = 0.0f;
    EventOnTimeOutExpectedly.Invoke(&Self());
    if (!requireTimeOutOrder) Self().SetIsTimeOut(true);
  }

  void GameOverUpdate(float) override {}

  void OnChangeTurn(float deltaTime) override {
    PoolRulesVs::OnChangeTurn(deltaTime);
    if (Self().ParseResultValue().SwitchPlayer) currentPlayerTurn = 1 - Slot();
  }

  // The time-out order's common part: false only clears the time-up flag;
  // true ends the countdown, sets the time-up flag and clears the parse
  // flag (the game then sets its time-out verdict). Returns `value`.
  bool MarkTimeUp(bool value) {
    if (!value) {
      timeUp = false;
      return false;
    }
    remainTime = 0.0f;
    timeUp = true;
    parseComplete = false;
    return true;
  }

  // A game start: both players break when phase 0 is Undefined or Break, or
  // phase 1 is Undefined.
  void FixPhasesForGameStart() {
    if (playerPhases[0] == PlayerPhase::Undefined || playerPhases[0] == PlayerPhase::Break ||
        playerPhases[1] == PlayerPhase::Undefined) {
      playerPhases = {PlayerPhase::Break, PlayerPhase::Break};
    }
  }

  // Players of an earlier injection stop taking orders and go; player k is
  // made from setting k (without a setting when there are none).
  void MakePlayers(const std::array<Setting, 2>* settings) {
    for (Player*& former : players) {
      DropPlayer(former);
      former = nullptr;
    }
    for (std::size_t k = 0; k < 2; ++k) {
      players[k] = Self().GetNewPlayer(settings != nullptr ? &(*settings)[k] : nullptr);
      allPlayers[k] = players[k];
    }
  }

  // The two-player part of a snapshot in: the turn (0 for 0, else 1) when
  // set, the players from the settings, the phases when set.
  template <class States>
  void InjectVsStates(const States& states) {
    if (const std::optional<int32_t> turn = states.CurrentPlayerTurn()) currentPlayerTurn = *turn == 0 ? 0 : 1;
    MakePlayers(states.PlayerSetting() ? &*states.PlayerSetting() : nullptr);
    if (const auto& phases = states.PlayerPhases()) playerPhases = *phases;
  }

  // A new snapshot of the game: the base's fields, the turn and the phases.
  template <class States>
  std::unique_ptr<States> NewVsStates() const {
    auto states = std::make_unique<States>();
    GetCurrentGameStatesBase(*states);
    states->SetCurrentPlayerTurn(currentPlayerTurn);
    states->SetPlayerPhases(playerPhases);
    return states;
  }

  // The turn begin's common end (after the table is ready).
  void BeginTurnOfPlayer() {
    Player* toPlay = players[static_cast<std::size_t>(Slot())];
    BindStrikeOrder(allPlayers, toPlay);
    if (toPlay != nullptr) toPlay->OnTurnBegin();
    Engine::Log::Info("[Rule] [OnTurnBegin]current player = " + std::to_string(currentPlayerTurn) +
                      ",\ncurrent state = " + std::string(ToString(CurrentPlayerState())));
    turnInitComplete = true;
    timeUp = false;
    isExpectedlyTimeOut = false;
    remainTime = timeLimit;
  }

  // The shot's record starts: the recorder joins the main engine, and its
  // parser starts with the phase to play and the balls in play.
  void StartShotRecord() {
    auto& recorder = Self().RealTimeHistory();
    if (PoolPhysics::PoolEngine* engine = TableSimulator().MainEngine()) recorder.Install(engine);
    auto& parser = recorder.Parser();
    parser.Reset();
    const std::vector<int32_t> ids = BallsInPoolIds();
    parser.Init(CurrentPlayerState(), ids);
  }

  // A settled verdict that ends the game: the winner is the other slot when
  // the verdict switches the player, else the slot to play.
  template <class Verdict>
  void SettleGameOver(const Verdict& verdict) {
    gameover = true;
    winPlayerSide = verdict.SwitchPlayer ? 1 - Slot() : Slot();
  }

  std::array<Player*, 2> players{};
  std::array<PoolPlayer*, 2> allPlayers{};
  std::array<PlayerPhase, 2> playerPhases{PlayerPhase::Undefined, PlayerPhase::Undefined};
  bool requireTimeOutOrder = false;
  int32_t winPlayerSide = -1;
  TextView remainTimesView;
  TextView playTurnView;
  float timeLimit = 30.0f;
  float remainTime = 30.0f;
  bool isExpectedlyTimeOut = false;
};

}  // namespace Orvane::Rules
