/*
 * Drives a match from set-up to its end by answering the rules controller's events. OnStart reads
 * the set-up, starts or restores the rules and subscribes; after that each turn begin decides who
 * gets the cue, and each turn end keeps the HandleCueBall flag for the next turn begin. In a
 * network match, turn begins and time-outs need an order, and checks, time-outs and leaves are
 * sent through the socket. A Local match announces its game over at once, while a network match
 * announces it when the server's end message arrives. OnDestroy takes all handlers off again.
 */
#include "tableplay/match/InGameManager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "collections/LoggerManager.h"
#include "network/socket/SocketController.h"
#include "tableplay/ITableDataHub.h"
#include "tableplay/control/PoolActManager.h"
#include "tableplay/control/PoolControlManager.h"
#include "tableplay/hud/InGameUIManager.h"
#include "tableplay/match/MatchSetUp.h"
#include "tableplay/messages/TableLeaveMessage.h"
#include "tableplay/messages/TableTimeOutMessage.h"

namespace Orvane::PoolControl {

using Utilities::Logger::LoggerManager;
using Utilities::Logger::LogInfo;

void InGameManager::Log(std::string_view text) const {
  LoggerManager::Log(LogInfo::Information, "[{0}] {1}", "InGame", std::string(text));
}

void InGameManager::LogEvent(std::string_view name, int gameTurn, int playerTurn, std::string_view verdict) const {
  LoggerManager::Log(LogInfo::Information, "[Event][{0}] turn:{1}, player:{2} {3}", std::string(name), gameTurn, playerTurn,
                     std::string(verdict));
}

PoolControlManager* InGameManager::Control() const { return PoolControlManager::Instance(); }

// An empty localID matches nobody, so before the set-up a player with an empty id is not taken for
// the local one.
bool InGameManager::IsLocalPlayer(const PoolPlayer* player) const {
  return player != nullptr && !localID.empty() && player->ID() == localID;
}

// A computer player is known by its implementing IControl, not by its player type. A null player
// gives false, because the cast of null is null.
bool InGameManager::IsComputerPlayer(PoolPlayer* player) { return dynamic_cast<IControl*>(player) != nullptr; }

// Done at creation so that Find can answer before OnStart has run; the rules controller is still
// null at that point.
void InGameManager::OnCreate() { Register(this); }

void InGameManager::OnStart() {
  Log("Init InGameManager");
  // Without a hub nothing is subscribed and the controller stays null, so the driver takes part in
  // no match.
  ITableDataHub* hub = ITableDataHub::Current();
  if (hub == nullptr) {
    LoggerManager::Log(LogInfo::Error, "[{0}] {1}", "InGame", "no data hub installed: no match is played");
    return;
  }
  // The type set on the component is only an input here. The set-up's answer replaces it, and the
  // rules are picked by that answer.
  MatchSetUp setUp = MatchSetUp::Read(*hub, rulesType);
  rulesType = setUp.rulesType;
  poolRulesHelper.SetRulesType(rulesType);
  rules = poolRulesHelper.GetCurrenctPoolRules();
  poolRulesCtrlBall = Rules::PoolRulesCtrl::GetCtrl(rules.Get());
  if (poolRulesCtrlBall == nullptr) {
    LoggerManager::Log(LogInfo::Error, "[{0}] {1}{2}", "InGame", "the scene has no rules component for ",
                       std::string(ToString(rulesType)));
    return;
  }
  tableData = setUp.record;
  gameType = tableData->GetGameType();
  localID = setUp.localID;
  opponentID = setUp.opponentID;
  isNetworkMode = tableData->IsNetworkMode();

  // Closed before the game is started below, so that the first turn already waits for its order.
  if (isNetworkMode) {
    poolRulesCtrlBall->RequireBeginTurnOrder = true;
    poolRulesCtrlBall->CanBeginTurn = false;
  }
  if (setUp.isRestore) {
    poolRulesHelper.ResoreGame({}, setUp.states.get());
  } else {
    poolRulesHelper.InitGame({}, setUp.states.get());
  }
  // The driver's handlers are added further down, so whatever the rules raise while starting does
  // not reach HandleTurnBegin. This call gives the local player the cue in the meantime.
  if (setUp.localMovesFirst) Control()->TurnBegin(true, false, false);
  poolRulesHelper.SetTimeLimit(isNetworkMode ? NETWORK_TURN_SECONDS : LOCAL_TURN_SECONDS);
  Subscribe();
  // The HUD is optional and comes last, so that it finds the match fully set up.
  if (InGameUIManager* hud = inGameUIManager.Get()) hud->Init(this);
}

// Every handler is added under this as its key, which is what Unsubscribe removes it by. A handler
// added here needs its counterpart there, because the lambdas capture this.
void InGameManager::Subscribe() {
  Rules::PoolRulesCtrl* ctrl = poolRulesCtrlBall;
  ctrl->EventAfterStrike.Add(this, [this](PoolRulesBase*, int t, int p) { HandleAfterStrike(t, p); });
  ctrl->EventOnTurnBegin.Add(this, [this](PoolRulesBase*, int t, int p, PoolPlayer* player) {
    HandleTurnBegin(t, p, player);
  });
  // The controller relays the 8-ball countdown only; in a network match the
  // 9-ball one is taken from the rules themselves, so both rule sets time a
  // turn out by the same order.
  if (rulesType == RulesType::EightBall) {
    ctrl->EventOnTimeOutExpectly.Add(this, [this](PoolRulesBase*, int t, int p, PoolPlayer* player) {
      HandleTimeOut(t, p, player);
    });
  } else if (isNetworkMode) {
    // This event brings no arguments, so the turn, slot and player are read from the helper when
    // it fires.
    poolRulesHelper.AddTimeOutListener(this, [this] {
      HandleTimeOut(poolRulesHelper.GameTurn(), poolRulesHelper.PlayerTurn(), poolRulesHelper.CurrentPlayer());
    });
  }
  ctrl->EventOnTurnEnd.Add(this, [this](PoolRulesBase*, int t, int p, PoolPlayer*, std::any verdict) {
    HandleTurnEnd(t, p, verdict);
  });
  ctrl->EventBeforeTurnBeginChk.Add(this, [this](PoolRulesBase*, int t, int p, PoolPlayer* player, std::any verdict) {
    HandleBeforeTurnBegin(t, p, player, verdict);
  });
  ctrl->EventOnGameOver.Add(this, [this](PoolRulesBase*, int winSide, std::any verdict) {
    HandleGameOver(winSide, verdict);
  });
  if (isNetworkMode) {
    Network::SocketController::Socket().OnMessage.Add(
        this, [this](const Network::RecMessage& message) { Socket_OnMessage(message); });
    // Remembered because a Local match does not listen to the socket, and Unsubscribe must know
    // whether there is something to take off.
    subscribedSocket = true;
  }
}

void InGameManager::Unsubscribe() {
  // The controller was obtained from the rules component and is held as a plain pointer, so it is
  // touched only while the handle says that component still lives. The removals do not ask which
  // of the two time-out sources was used.
  if (poolRulesCtrlBall != nullptr && rules.Get() != nullptr) {
    poolRulesCtrlBall->EventAfterStrike.Remove(this);
    poolRulesCtrlBall->EventOnTurnBegin.Remove(this);
    poolRulesCtrlBall->EventOnTimeOutExpectly.Remove(this);
    poolRulesCtrlBall->EventOnTurnEnd.Remove(this);
    poolRulesCtrlBall->EventBeforeTurnBeginChk.Remove(this);
    poolRulesCtrlBall->EventOnGameOver.Remove(this);
    poolRulesHelper.RemoveTimeOutListener(this);
  }
  if (subscribedSocket) {
    Network::SocketController::Socket().OnMessage.Remove(this);
    subscribedSocket = false;
  }
}

void InGameManager::HandleAfterStrike(int gameTurn, int playerTurn) {
  LogEvent("AfterStrike", gameTurn, playerTurn, "");
  OnAfterStrike.Invoke(gameTurn, playerTurn, GetAllPlayers());
}

void InGameManager::HandleTurnBegin(int gameTurn, int playerTurn, PoolPlayer* player) {
  LogEvent("OnTurnBegin", gameTurn, playerTurn, "");
  // Read before the cue is handed out, since StrikerChange passes it on to the control.
  // isHandleWhiteball still holds the flag of the turn that ended before.
  isBreakRound = poolRulesHelper.IsCurrentPlayerBreak();
  nextPlayerID.clear();
  OnTurnBegin.Invoke(gameTurn, playerTurn, GetAllPlayers());
  if (isHandleWhiteball) PoolActManager::Instance()->ResetCueBall();
  if (isNetworkMode) {
    // With the order required, a spent clock does not end the turn by itself: HandleTimeOut gives
    // the order for the local player and for a computer opponent, and waits when the opponent is
    // on another device.
    poolRulesHelper.SetRequireTimeOutOrder(true);
    StrikerChange(IsLocalPlayer(player));
    PlayHeldStrike(IsLocalPlayer(player));
  } else if (IsComputerPlayer(player)) {
    // A computer player of a Local match: it plays here, nobody has the cue.
    Control()->TurnBegin(false, isHandleWhiteball, false);
    // In a Local match this is the local id whichever slot is on turn, because both players play
    // on this device.
    strikerVelkID = localID;
    RegistAiAction(player);
  } else {
    StrikerChange(true);
  }
  if (rulesType == RulesType::NineBall) poolRulesHelper.RefreshMinBall();
  // A restored turn goes on with the time the server says is left; the
  // rules' turn begin has just reset the clock to the full limit. A record
  // without the value reads 0, which would time the turn out at once: only a
  // positive time is taken, and never more than the limit.
  if (tableData && tableData->restoreTableData && tableData->remain_time != -1.0f) {
    // With a limit of 30 s, for example, a remaining time of 12 is taken as 12 and one of 45 as
    // 30.
    if (tableData->remain_time > 0.0f) {
      poolRulesHelper.SetRemainTime(std::min(tableData->remain_time, poolRulesHelper.TimeLimit()));
    }
    // -1 marks the value as used up, so the turns after the restored one keep their full limit.
    tableData->remain_time = -1.0f;
  }
  // Comes last, when the striker and the clock of the restored turn are settled.
  PlayPendingStrike();
}

void InGameManager::PlayPendingStrike() {
  if (!tableData || !tableData->strikeData) return;
  // Copied and cleared before it is played, so the strike is replayed once even if playing it
  // leads back here.
  const TableData::StrikeData strike = *tableData->strikeData;
  tableData->strikeData.reset();
  PoolControlManager* control = Control();
  control->DragPower(strike.powerPerc);
  control->StrikeCueBall(strike.cueBallPos,
                         ::Engine::Vector3{strike.aimDirection[0], strike.aimDirection[1], strike.aimDirection[2]},
                         ::Engine::Vector2{strike.sidingPoint[0], strike.sidingPoint[1]}, strike.depressed,
                         strike.powerPerc, strike.timing, strike.impulse);
  Log("replayed the pending strike of the restored turn");
}

// Takes one side's input off before it gives the turn to the other, so the local cue and the
// computer opponent are not both hooked up. The break flag is passed on for the local player's
// turn alone. A Local match comes here only with true, for a human player.
void InGameManager::StrikerChange(bool isMyTurn) {
  if (isMyTurn) {
    UnRegistAiAction();
    RegistPoolAction();
    strikerVelkID = localID;
    Control()->TurnBegin(true, isHandleWhiteball, isBreakRound);
  } else {
    UnRegistPoolAction();
    Control()->TurnBegin(false, isHandleWhiteball, false);
    strikerVelkID = opponentID;
    if (IsAiOpponent()) RegistAiAction(poolRulesHelper.CurrentPlayer());
  }
}

// The computer opponent aims and strikes through the rules on this device;
// its strike (needle phase 0, no drags) is played as a replayed strike, so
// the cue shows it and the needle fires it as it would a received one.
// Nothing of it is relayed: strikerVelkID names the opponent.
void InGameManager::RegistAiAction(PoolPlayer* player) {
  // The former player's callback is taken off first, so at most one computer player can strike
  // through this driver. If the new player is not a computer player, none is left registered.
  UnRegistAiAction();
  auto* control = dynamic_cast<IControl*>(player);
  if (control == nullptr) return;
  aiPlayer = player;
  IControl::StrikeCueBallCallback strike;
  strike.Add(this, [this](IControl::Fix64Vec3 pos, ::Engine::Vector3 aim, ::Engine::Vector2 spin, float depressed,
                          float power, float timing, IControl::Fix64PhysImpulse impulse) {
    Log("[AI] the computer opponent strikes");
    // Raised before the strike is played, so a listener can note the turn and the chosen shot
    // while they are still those of this strike.
    OnComputerStrike.Invoke(poolRulesHelper.PlayerTurn(), pos, impulse);
    Control()->StrikeCueBall(pos, aim, spin, depressed, power, timing, impulse);
  });
  control->SetOnStrikeCueBall(std::move(strike));
}

void InGameManager::UnRegistAiAction() {
  // An empty aiPlayer casts to null, so calling this twice, or with nothing registered, does
  // nothing.
  if (auto* control = dynamic_cast<IControl*>(aiPlayer.Get())) control->SetOnStrikeCueBall({});
  aiPlayer.Reset();
}

void InGameManager::HandleTurnEnd(int gameTurn, int playerTurn, const std::any& verdict) {
  const BallResult result = BallResult::From(rulesType, verdict);
  // Kept for the next HandleTurnBegin, which resets the cue ball and tells the control by it.
  isHandleWhiteball = result.HandleCueBall;
  // A turn that ended (the opponent's strike came after all) needs no
  // "timeout" any more.
  StopWait(Awaited::TimeOut);
  LogEvent("OnTurnEnd", gameTurn, playerTurn, result.ToString());
  OnTurnEnd.Invoke(gameTurn, playerTurn, GetAllPlayers(), result);
}

// Runs between two turns. A Local match stops after telling its listeners; a network match also
// works out who should play next, reports the turn and then gets the order for the next one.
void InGameManager::HandleBeforeTurnBegin(int gameTurn, int playerTurn, PoolPlayer* player, const std::any& verdict) {
  const BallResult result = BallResult::From(rulesType, verdict);
  LogEvent("BeforeTurnBeginChk", gameTurn, playerTurn, result.ToString());
  OnTurnEndBeforeBegin.Invoke(gameTurn, playerTurn, GetAllPlayers(), result);
  if (!isNetworkMode || connectionLost) return;
  nextPlayerID = TableCheck::NextPlayer(playerTurn, result.SwitchPlayer, localID, opponentID);
  // Turns of the computer opponent are played here alone: the server hears
  // of this device's own turns only.
  const bool ownTurn = IsLocalPlayer(player);
  // Against a player on another device every turn is reported from here, the opponent's as well;
  // against the computer opponent only the local player's are.
  if (!IsAiOpponent() || ownTurn) SendTableCheckMsg(gameTurn, playerTurn, result.SwitchPlayer, false, "");
  // No second device has to agree with a computer opponent's match, so the order to begin comes at
  // once. Otherwise OnTurnEndCheck decides on it.
  if (IsAiOpponent()) {
    SetTurnBegin(true);
    return;
  }
  OnTurnEndCheck(result, player);
}

// Listeners hear of the time-out in every kind of match, but only a connected network match acts
// on it here. A null player counts as the opponent.
void InGameManager::HandleTimeOut(int gameTurn, int playerTurn, PoolPlayer* player) {
  LogEvent("OnTimeOut", gameTurn, playerTurn, "");
  OnTimeOut.Invoke(gameTurn, playerTurn, GetAllPlayers());
  if (!isNetworkMode || connectionLost) return;
  if (!IsLocalPlayer(player)) {
    if (IsAiOpponent()) {
      // The computer opponent is timed out here; nobody else will.
      poolRulesHelper.SetIsTimeOut(true);
      return;
    }
    Log("TimeOut! Wait Opponent!");
    // The turn stays open until the opponent's side settles it; HandleTurnEnd ends the wait if the
    // turn finishes first.
    StartWait(Awaited::TimeOut);
    return;
  }
  // Sent before the rules get their order, so the message leaves ahead of anything the ending turn
  // sends.
  Network::SocketController::Socket().Send(TableTimeOutMessage(localID, gameTurn));
  poolRulesHelper.SetIsTimeOut(true);
  Log("TimeOut! Auto Turn And Send TimeOut!");
}

void InGameManager::HandleGameOver(int winSide, const std::any& verdict) {
  // ReceiveServerGameOver reads this flag to tell a match that was played out from one the server
  // ended early.
  isGameOver = true;
  // A winSide of -1 is counted as slot 0. With -1 or 0 the winner is slot 0 and the loser 1 - 0 =
  // 1; with 1 the winner is slot 1 and the loser slot 0.
  const int32_t winner = winSide == -1 ? 0 : winSide;
  const std::string& winnerID = IdOfSlot(winner);
  const std::string& loserID = IdOfSlot(1 - winner);
  LogEvent("OnGameOver", poolRulesHelper.GameTurn(), poolRulesHelper.PlayerTurn(), "");
  Log("Winner = " + winnerID);
  StopWait(awaited);
  Control()->TurnBegin(false, false, false);
  UnRegistPoolAction();
  UnRegistAiAction();
  if (isNetworkMode) {
    // The last check carries the game-over mark and the winner's id. onGameOver is not raised on
    // this path, since ReceiveServerGameOver raises it when the server's message comes.
    if (!connectionLost) {
      const BallResult last = BallResult::From(rulesType, verdict);
      SendTableCheckMsg(poolRulesHelper.GameTurn(), poolRulesHelper.PlayerTurn(), last.SwitchPlayer, true, winnerID);
    }
    return;
  }
  onGameOver.Invoke(winnerID, loserID, false, verdict);
}

void InGameManager::ReceiveServerGameOver(const TableEndMessage& tableEnd) {
  // Only the first end message counts, so listeners do not get a second game over from the server.
  if (serverEnded) {
    LoggerManager::Log(LogInfo::Warning, "[{0}] {1}", "InGame", "a second \"end\" of the match is dropped");
    return;
  }
  serverEnded = true;
  StopWait(awaited);
  const bool localWins = tableEnd.winnerID == localID;
  // Whenever the named winner is not the local player, the local player is the loser, even if the
  // id is not the opponent's either.
  const std::string loserID = localWins ? opponentID : localID;
  bool isLeave = false;
  if (!isGameOver) {
    Control()->TurnBegin(false, false, false);
    UnRegistPoolAction();
    // Slot 0 is the local player and slot 1 the opponent. The side stays empty if the winner's id
    // is neither, and the rules are then ended without one.
    std::optional<int32_t> winSide;
    if (localWins) winSide = 0;
    if (tableEnd.winnerID == opponentID) winSide = 1;
    if (PoolRulesBase* r = rules.Get()) r->ForceToGameOver(winSide);
    // The rules had not finished when the server ended the match, so it is announced as a leave.
    isLeave = true;
  }
  onGameOver.Invoke(tableEnd.winnerID, loserID, isLeave, std::any{});
}

void InGameManager::SendGameOverToServer(const std::string& winner, bool isSelfLeave) {
  (void)winner;
  // Only a leave is sent from here; a match that was played out has been reported by the check
  // message in HandleGameOver.
  if (!isSelfLeave) return;
  Network::SocketController::Socket().Send(TableLeaveMessage(localID));
}

void InGameManager::PauseAt(std::chrono::system_clock::time_point now) {
  pauseTime = now;
  Log("APP暫停中");
}

void InGameManager::ResumeAt(std::chrono::system_clock::time_point now) {
  if (!pauseTime) return;
  // Whole seconds, cut and not rounded: a pause of 12.9 s counts as 12, so 20 s left become 8 and
  // 5 s left become 0.
  const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(now - *pauseTime).count();
  pauseTime.reset();
  Log("APP恢復 暫停間隔 " + std::to_string(elapsed));
  // Covers pauses under one second and a system clock that was set back meanwhile, which would
  // otherwise add time to the turn.
  if (elapsed <= 0) return;
  const float remain = poolRulesHelper.RemainTime();
  const float seconds = static_cast<float>(elapsed);
  poolRulesHelper.SetRemainTime(remain > seconds ? remain - seconds : 0.0f);
}

void InGameManager::OnApplicationPause(bool paused) {
  if (paused) {
    PauseAt(std::chrono::system_clock::now());
  } else {
    ResumeAt(std::chrono::system_clock::now());
  }
}

// The wait runs on unscaled time, so a changed time scale does not stretch or shorten it.
void InGameManager::OnUpdate() { UpdateWait(::Engine::Time::UnscaledDeltaTime()); }

void InGameManager::OnDestroy() {
  UnRegistAiAction();
  UnRegistPoolAction();
  Unsubscribe();
  // A Local match leaves the socket alone; a network match closes it unless it has no connection
  // state to end.
  if (isNetworkMode) {
    Network::SocketController& socket = Network::SocketController::Socket();
    if (socket.State() != Network::SocketController::SocketState::None) socket.ForceDisconnect();
  }
  // A later driver may have registered in the meantime, so the entry is cleared only while it is
  // still this one.
  if (IInGameDriver::Find() == this) Register(nullptr);
}

}  // namespace Orvane::PoolControl
