#pragma once
// InGameManager: the driver of one pool match on the game scene. At start it
// reads the match set-up from the data hub (MatchSetUp: the record, or the
// offline Local one), chooses the rules through the rules facade, starts or
// restores the match, starts the HUD with itself, and from then on answers
// the rules controller's six events with orders: who is on turn and may use
// the cue, when the next turn may begin, when a turn has timed out, when the
// match is over.
//
// Three kinds of match: Local (both players at this device: 99 s a turn,
// control at every turn, nothing sent, game over raised at once), VS (an
// opponent on another device) and AI (the computer opponent, played here).
// VS and AI are network matches: 30 s a turn, every turn change waits for
// the driver's order, and the relay (InGameManagerRelay.cpp) carries input,
// strikes and table checks to the server and applies what comes back.
//
// Turn begin: IsBreakRound from the phase of the player on turn; OnTurnBegin;
// a potted cue ball put back when the last verdict gave ball in hand; in a
// network match the time-out order required and the striker changed by
// whose id is on turn (in a Local match always the local side); in 9-ball
// the minimum ball refreshed; a pending strike of a restored record replayed
// once. A restored turn keeps the remaining time the server sent: it is
// written here, after the rules' own turn begin reset the clock, once.
//
// Time-outs are coordinated in network matches for both rule sets: the
// rules wait for the order; the device whose player ran out sends "timeout"
// and times the turn out, the other waits for that message (see the relay
// for its bound).
//
// Game over from the rules: the winner is slot 0 when the slot is -1;
// control is taken from everyone and the relay removed; a network match
// sends the final check and waits for the server's "end"; a Local match
// raises OnGameOver. The server's "end" (ReceiveServerGameOver) names the
// winner: when the rules have not ended yet, they are forced to end with the
// server's winner as their winning slot (so the rules' event, the HUD and
// any final check name the same player) and the end is a leave.
//
// App pause and resume: the whole seconds between them come off the
// remaining time (down to 0).
//
// AI matches: slot 1 of the snapshot is a computer player, which plays its
// turns through the rules on this device; nothing of it is relayed, and turn
// changes to and from it, like its time-outs, wait for no message (the
// server hears of this device's own turns only). A computer player that
// strikes nothing lets its turn time out here.
//
// A Local match whose set-up makes a slot a computer player (the headless
// match of two computer players) plays that slot's turns the same way: at
// its turn nobody has the cue, and its strike is played as a replayed one.
//
// Main thread only: engine callbacks, the rules' events and the socket's
// messages (delivered on the frame thread) all run there.

#include <any>
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Event.h"
#include "engine/Handle.h"
#include "network/socket/RecMessage.h"
#include "rules/PoolRulesCtrl.h"
#include "tableplay/match/BallResult.h"
#include "tableplay/match/IInGameDriver.h"
#include "tableplay/match/InGamePoolRulesHelper.h"
#include "tableplay/match/RulesType.h"
#include "tableplay/messages/TableCheckMessage.h"
#include "tableplay/messages/TableData.h"
#include "tableplay/messages/TableEndMessage.h"

namespace Orvane::PoolControl {

class InGameUIManager;
class PoolControlManager;

class InGameManager : public ::Engine::Component, public IInGameDriver {
 public:
  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolControl.InGameManager";
  static constexpr float LOCAL_TURN_SECONDS = 99.0f;
  static constexpr float NETWORK_TURN_SECONDS = 30.0f;
  static constexpr std::string_view OWN_ECHO_LINE = "自已的資訊不用表演";
  static constexpr std::string_view CONNECTION_LOST_TEXT = "與對手的連線中斷，對局結束";

  using PlayersEvent = ::Engine::Event<int, int, std::span<Rules::PoolPlayer* const>>;
  using ResultEvent = ::Engine::Event<int, int, std::span<Rules::PoolPlayer* const>, BallResult>;
  // The slot of the computer player, where it has the cue ball and the impulse.
  using ComputerStrikeEvent = ::Engine::Event<int, FixedMath::Fix64Vec3, PoolPhysics::Fix64PhysImpulse>;

  // ---- scene data ----------------------------------------------------------------------
  // The scene's default rules type (kept without a record, or with a style
  // no rules answer to).
  RulesType rulesType = RulesType::EightBall;
  ::Engine::Handle<InGameUIManager> inGameUIManager;
  InGamePoolRulesHelper poolRulesHelper;
  // The waits for the other side: after checkResendSeconds without its check
  // of a turn change this device's own check is sent once more; after
  // connectionLostSeconds without the check, or without the "timeout" of an
  // opponent who ran out of time, the match ends as a lost connection (in
  // 9-ball the missing "timeout" times the turn out here instead).
  float checkResendSeconds = 10.0f;
  float connectionLostSeconds = 30.0f;

  // ---- events --------------------------------------------------------------------------
  PlayersEvent OnTurnBegin;
  PlayersEvent OnTimeOut;
  PlayersEvent OnAfterStrike;
  ResultEvent OnTurnEndBeforeBegin;
  ResultEvent OnTurnEnd;
  ::Engine::Event<int32_t> OnPotted;
  // A computer player's strike, as it raised it, before it is played.
  ComputerStrikeEvent OnComputerStrike;

  // ---- the driver contract -------------------------------------------------------------
  RulesType GetRulesType() const override { return rulesType; }
  GameType GetGameType() const override { return gameType; }
  const std::string& LocalPlayerId() const override { return localID; }
  InGamePoolRulesHelper& PoolRulesHelper() override { return poolRulesHelper; }
  Rules::PoolRulesCtrl* PoolRulesCtrlBall() const override { return poolRulesCtrlBall; }
  GameOverEvent& OnGameOver() override { return onGameOver; }
  // With isSelfLeave sends "leave" with the local id (network matches).
  void SendGameOverToServer(const std::string& winner, bool isSelfLeave) override;

  // ---- state ---------------------------------------------------------------------------
  const std::shared_ptr<TableData>& GetTableData() const { return tableData; }
  const std::string& OpponentId() const { return opponentID; }
  const std::string& StrikerVelkID() const { return strikerVelkID; }
  bool IsHandleWhiteball() const { return isHandleWhiteball; }
  bool IsGameOver() const { return isGameOver; }
  bool IsBreakRound() const { return isBreakRound; }
  bool IsAiOpponent() const { return gameType == GameType::AI; }
  bool CanSend() const { return !localID.empty() && strikerVelkID == localID; }
  bool CanRecv() const { return !CanSend(); }
  std::span<Rules::PoolPlayer* const> GetAllPlayers() const { return poolRulesHelper.AllPlayers(); }
  // Game turns whose check from the other side has arrived.
  const std::vector<int32_t>& ListTurnSync() const { return listTurnSync; }
  // Received checks that differed from this device's check of the same turn.
  int32_t CheckDifferences() const { return checkDifferences; }
  // The match ended because the other side stopped answering.
  bool IsConnectionLost() const { return connectionLost; }

  // ---- operations ----------------------------------------------------------------------
  // Applies the server's "end".
  void ReceiveServerGameOver(const TableEndMessage& tableEnd);
  // The socket's incoming messages (network matches).
  void Socket_OnMessage(const Network::RecMessage& message);
  // The app's pause and resume at the given wall-clock times.
  void PauseAt(std::chrono::system_clock::time_point now);
  void ResumeAt(std::chrono::system_clock::time_point now);

  // ---- the relay (InGameManagerRelay.cpp) ---------------------------------------------
  // Installs or removes the relay handlers on the control facade (nothing in
  // a Local match).
  void RegistPoolAction();
  void UnRegistPoolAction();
  void OnStrikeCueBall(const FixedMath::Fix64Vec3& cueBallPos, ::Engine::Vector3 aimDirect, ::Engine::Vector2 siding,
                       float depressed, float powerPrec, float timing, const PoolPhysics::Fix64PhysImpulse& impulse);
  void SendTableCheckMsg(int32_t gameTurn, int32_t playerTurn, bool switchPlayer, bool gameOver,
                         const std::string& winner);
  void OnTurnEndCheck(const BallResult& parseResult, const Rules::PoolPlayer* player);
  void CheckCanBeNextTurn(bool checkByResponse);
  void AddTurnByOpponentSync(int32_t turn);
  bool IsCurrentTurnSync(int32_t currentTurn) const;
  void SetTurnBegin(bool value);

 protected:
  void OnCreate() override;
  void OnStart() override;
  void OnUpdate() override;
  void OnDestroy() override;
  void OnApplicationPause(bool paused) override;

 private:
  using PoolRulesBase = Rules::PoolRulesBase;
  using PoolPlayer = Rules::PoolPlayer;

  // What the driver waits for from the other side, and since when.
  enum class Awaited { None, Check, TimeOut };

  void SetUpTable();
  void Subscribe();
  void Unsubscribe();
  void StrikerChange(bool isMyTurn);
  // Hooks the computer opponent's strike (the rules' current player) to the
  // facade's strike replay, or unhooks it.
  void RegistAiAction(PoolPlayer* player);
  void UnRegistAiAction();
  void HandleTurnBegin(int gameTurn, int playerTurn, PoolPlayer* player);
  void HandleTurnEnd(int gameTurn, int playerTurn, const std::any& verdict);
  void HandleBeforeTurnBegin(int gameTurn, int playerTurn, PoolPlayer* player, const std::any& verdict);
  void HandleTimeOut(int gameTurn, int playerTurn, PoolPlayer* player);
  void HandleAfterStrike(int gameTurn, int playerTurn);
  void HandleGameOver(int winSide, const std::any& verdict);
  void PlayPendingStrike();
  // The id of the player in a slot (0 local, 1 opponent).
  const std::string& IdOfSlot(int32_t slot) const { return slot == 0 ? localID : opponentID; }
  bool IsLocalPlayer(const PoolPlayer* player) const;
  // A computer player offers the control events itself.
  static bool IsComputerPlayer(PoolPlayer* player);
  PoolControlManager* Control() const;
  void Log(std::string_view text) const;
  void LogEvent(std::string_view name, int gameTurn, int playerTurn, std::string_view verdict) const;

  // The relay's own (InGameManagerRelay.cpp).
  void ApplyAction(const Network::RecMessage& message);
  void ReceiveStrike(const Network::RecMessage& message, const std::string& striker);
  // Whether the opponent's turn stands here at its aim, so that a received
  // strike is replayed now rather than held.
  bool OpponentAims() const;
  // The held strike at a turn begin: replayed on the opponent's turn,
  // dropped on ours.
  void PlayHeldStrike(bool isMyTurn);
  void ReplayStrike(const TableData::StrikeData& strike);
  void ReceiveCheck(const Network::RecMessage& message);
  void ReceiveTimeOut(const Network::RecMessage& message);
  void CompareChecks(int32_t turn);
  void StartWait(Awaited what);
  void StopWait(Awaited what);
  void UpdateWait(float deltaTime);
  void EndAsConnectionLost();

  GameType gameType = GameType::Local;
  std::shared_ptr<TableData> tableData;
  std::string localID;
  std::string opponentID;
  std::string strikerVelkID;
  // The player after the turn change under way (empty outside one).
  std::string nextPlayerID;
  Rules::PoolRulesCtrl* poolRulesCtrlBall = nullptr;
  ::Engine::Handle<PoolRulesBase> rules;
  ::Engine::Handle<PoolPlayer> aiPlayer;
  GameOverEvent onGameOver;
  bool isHandleWhiteball = false;
  bool isGameOver = false;
  bool isNetworkMode = false;
  bool isBreakRound = false;
  bool serverEnded = false;
  bool connectionLost = false;
  bool relayInstalled = false;
  bool subscribedSocket = false;
  std::vector<int32_t> listTurnSync;
  // This device's check of each turn change, and the other side's, by turn
  // (kept until both are there and compared).
  std::map<int32_t, TableCheck> localChecks;
  std::map<int32_t, TableCheck> receivedChecks;
  int32_t checkDifferences = 0;
  Awaited awaited = Awaited::None;
  int32_t awaitedTurn = 0;
  float awaitedSeconds = 0.0f;
  bool checkResent = false;
  std::optional<std::chrono::system_clock::time_point> pauseTime;
  // The opponent's strike that came before its turn began here.
  std::optional<TableData::StrikeData> heldStrike;
};

}  // namespace Orvane::PoolControl
