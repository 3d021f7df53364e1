// The match driver's side of the exchange with the other device: the relay
// of the local player's control events as actions and of the strike, the
// replay of the other side's actions and strikes, the table check at every
// turn change and the hold of the next turn until the other side's check of
// that turn has come.
//
// Both devices run the same rules on the same deterministic table, so what
// passes between them is the input of the player on turn and, at each turn
// change, a check of the table. Neither begins a turn that passes to the
// other player before the other side's check of the turn that ended came in;
// when the same player goes on, both begin at once.
//
// What is accepted: an action only while the opponent is on turn and names
// the opponent as striker; a strike only from the opponent while it holds
// the turn or is the next player of the turn change under way; a "timeout"
// only naming the player on turn. A strike is replayed only while the
// opponent's turn stands here at its aim: the sender goes on as soon as its
// own table has settled (at once when it keeps the turn), while this device
// may still be playing the turn before, and a replay then would put the cue
// ball where the sender has it in the middle of that turn and spend the
// strike before its turn begins. Such a strike is held (one at a time, a
// later one replacing it) and replayed when the opponent's next turn
// begins here; a turn that begins for the local player instead drops it
// with a warning. The own echo of an action or strike keeps
// its log line and is dropped; anything else from the wrong sender, and any
// body the readers report as malformed, is dropped with a warning. A check
// carries no sender and is always recorded; it is compared with this
// device's check of the same turn (ball rows, checksum, next player), a
// difference logged as an error naming the turn and the first differing
// ball, and counted. The match goes on either way.
//
// The waits are bounded: without the other side's check, this device's own
// check of that turn goes out once more after checkResendSeconds (a repeated
// check changes nothing on either side); after connectionLostSeconds without
// it, or without the "timeout" of an opponent who ran out of time, the match
// ends as a lost connection: an error line naming the turn and the message
// awaited, control taken from everyone, the relay removed, "leave" sent and
// the HUD's message with its back button. In 9-ball a missing "timeout" at
// the bound times the turn out here instead (a device that does not
// coordinate 9-ball time-outs never sends one).

#include <memory>
#include <string>
#include <utility>

#include "collections/LoggerManager.h"
#include "engine/Time.h"
#include "network/socket/SocketController.h"
#include "tableplay/control/PoolControlManager.h"
#include "tableplay/hud/InGameUIManager.h"
#include "tableplay/match/InGameManager.h"
#include "tableplay/messages/StrikeText.h"
#include "tableplay/messages/TableActionHelper.h"
#include "tableplay/messages/TableLeaveMessage.h"
#include "tableplay/messages/TableTimeOutMessage.h"

namespace Orvane::PoolControl {
namespace {

using Utilities::Logger::LoggerManager;
using Utilities::Logger::LogInfo;

void Warn(const std::string& text) { LoggerManager::Log(LogInfo::Warning, "[{0}] {1}", "InGame", text); }
void Fail(const std::string& text) { LoggerManager::Log(LogInfo::Error, "[{0}] {1}", "InGame", text); }

std::array<float, 3> Arr(::Engine::Vector3 v) { return {v.x, v.y, v.z}; }
std::array<float, 2> Arr(::Engine::Vector2 v) { return {v.x, v.y}; }

const char* AwaitedName(int awaited) { return awaited == 1 ? "check" : "timeout"; }

// The text of a body member, or empty.
std::string TextMember(const Engine::Json& body, const char* key) {
  if (!body.is_object()) return {};
  const auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string{};
}

}  // namespace

// ---- the relay out ----------------------------------------------------------------------

void InGameManager::RegistPoolAction() {
  if (!isNetworkMode) return;
  PoolControlManager* control = Control();
  const auto send = [this](const char* name, ActionName action, std::shared_ptr<const TableAction> data) {
    Log(std::string("[Action]") + name);
    if (CanSend()) TableActionHelper::SendAfterCheck(strikerVelkID, action, std::move(data));
  };
  const auto none = [this, send](const char* name, ActionName action) {
    IControl::ActionCallback e;
    e.Add(this, [send, name, action] { send(name, action, nullptr); });
    return e;
  };
  const auto direction = [this, send](const char* name, ActionName action, bool cueBall) {
    IControl::DirectionCallback e;
    e.Add(this, [send, name, action, cueBall](::Engine::Vector3 v) {
      if (cueBall) {
        send(name, action, std::make_shared<CueBall>(Arr(v)));
      } else {
        send(name, action, std::make_shared<RotateCue>(Arr(v)));
      }
    });
    return e;
  };
  const auto siding = [this, send](const char* name, ActionName action) {
    IControl::SidingCallback e;
    e.Add(this, [send, name, action](::Engine::Vector2 v) { send(name, action, std::make_shared<AdjustSiding>(Arr(v))); });
    return e;
  };
  const auto value = [this, send](const char* name, ActionName action, bool power) {
    IControl::ValueCallback e;
    e.Add(this, [send, name, action, power](float v) {
      if (power) {
        send(name, action, std::make_shared<DragPower>(v));
      } else {
        send(name, action, std::make_shared<SetCueAngle>(v));
      }
    });
    return e;
  };
  control->SetOnRotateCue(direction("OnRotateCue", ActionName::rotate_cue, false));
  control->SetOnRotateCueEnd(direction("OnRotateCueEnd", ActionName::rotate_cue_end, false));
  control->SetOnSetSiding(siding("OnSetSiding", ActionName::adjust_siding));
  control->SetOnSetSidingEnd(siding("OnSetSidingEnd", ActionName::adjust_siding_end));
  control->SetOnSetCueAngle(value("OnSetCueAngle", ActionName::set_cue_angle, false));
  control->SetOnSetCueAngleEnd(value("OnSetCueAngleEnd", ActionName::set_cue_angle_end, false));
  control->SetOnDragPower(value("OnDragPower", ActionName::drag_power, true));
  control->SetOnMoveCueBall(direction("OnMoveCueBall", ActionName::move_cue_ball, true));
  control->SetOnPlaceCueBall(direction("OnPlaceCueBall", ActionName::place_cue_ball, true));
  control->SetOnPickCueBall(none("OnPickCueBall", ActionName::pick_cue_ball));
  control->SetOnShowTopView(none("OnShowTopView", ActionName::show_top_view));
  control->SetOnShowSideView(none("OnShowSideView", ActionName::show_side_view));
  control->SetOnCancelStrike(none("OnCancelStrike", ActionName::cancel_strike));
  control->SetOnShowSiding(none("OnShowSiding", ActionName::show_siding));
  control->SetOnHideSiding(none("OnHideSiding", ActionName::hide_siding));
  IControl::StrikeCueBallCallback strike;
  strike.Add(this, [this](IControl::Fix64Vec3 pos, ::Engine::Vector3 aim, ::Engine::Vector2 spin, float depressed,
                          float power, float timing, IControl::Fix64PhysImpulse impulse) {
    OnStrikeCueBall(pos, aim, spin, depressed, power, timing, impulse);
  });
  control->SetOnStrikeCueBall(std::move(strike));
  relayInstalled = true;
}

void InGameManager::UnRegistPoolAction() {
  if (!relayInstalled) return;
  relayInstalled = false;
  if (PoolControlManager::IsNull()) return;
  PoolControlManager* control = Control();
  control->SetOnRotateCue({});
  control->SetOnRotateCueEnd({});
  control->SetOnSetSiding({});
  control->SetOnSetSidingEnd({});
  control->SetOnSetCueAngle({});
  control->SetOnSetCueAngleEnd({});
  control->SetOnDragPower({});
  control->SetOnMoveCueBall({});
  control->SetOnPlaceCueBall({});
  control->SetOnPickCueBall({});
  control->SetOnShowTopView({});
  control->SetOnShowSideView({});
  control->SetOnCancelStrike({});
  control->SetOnShowSiding({});
  control->SetOnHideSiding({});
  control->SetOnStrikeCueBall({});
}

void InGameManager::OnStrikeCueBall(const FixedMath::Fix64Vec3& cueBallPos, ::Engine::Vector3 aimDirect,
                                    ::Engine::Vector2 siding, float depressed, float powerPrec, float timing,
                                    const PoolPhysics::Fix64PhysImpulse& impulse) {
  if (!CanSend()) return;
  Log("[Action]OnStrikeCueBall");
  TableData::StrikeData strike;
  strike.cueBallPos = cueBallPos;
  strike.aimDirection = Arr(aimDirect);
  strike.sidingPoint = Arr(siding);
  strike.depressed = depressed;
  strike.powerPerc = powerPrec;
  strike.timing = timing;
  strike.impulse = impulse;
  Network::SocketController& socket = Network::SocketController::Socket();
  if (socket.State() == Network::SocketController::SocketState::None) return;
  socket.Send(TableMessage(TableMessage::GAME_SYSTEM, "strike", strike.ToBody(strikerVelkID)),
              [this](const Network::RecMessage& reply) { Log("strike reply: " + reply.ToString()); });
}

// ---- the table check --------------------------------------------------------------------

void InGameManager::SendTableCheckMsg(int32_t gameTurn, int32_t playerTurn, bool switchPlayer, bool gameOver,
                                      const std::string& winner) {
  PoolRulesBase* r = rules.Get();
  if (r == nullptr) return;
  TableCheck check;
  check.turn = gameTurn;
  check.SetBallPosition(r->BallsInPool());
  if (auto* eight = dynamic_cast<Rules::PoolRules8Ball*>(r)) {
    check.SetPlayerPhase(eight->PlayerPhases(), localID, opponentID);
  } else if (auto* nine = dynamic_cast<Rules::PoolRules9Ball*>(r)) {
    check.SetPlayerPhase(nine->PlayerPhases(), localID, opponentID);
  }
  check.next_player = TableCheck::NextPlayer(playerTurn, switchPlayer, localID, opponentID);
  if (gameOver) check.SetWinner(winner);
  Network::SocketController::Socket().Send(TableCheckMessage(check));
  if (!gameOver) {
    localChecks[gameTurn] = check;
    CompareChecks(gameTurn);
  }
}

void InGameManager::OnTurnEndCheck(const BallResult& parseResult, const PoolPlayer* player) {
  if (!isNetworkMode || !parseResult.SwitchPlayer || (IsLocalPlayer(player) && parseResult.IsTimeOut())) {
    SetTurnBegin(true);
    return;
  }
  Control()->TurnBegin(false, false, false);
  awaitedTurn = std::max(0, poolRulesHelper.GameTurn());
  CheckCanBeNextTurn(false);
  if (!IsCurrentTurnSync(awaitedTurn)) StartWait(Awaited::Check);
}

void InGameManager::CheckCanBeNextTurn(bool checkByResponse) {
  int32_t turn = poolRulesHelper.GameTurn();
  if (checkByResponse) turn = std::max(0, turn);
  if (IsCurrentTurnSync(turn)) {
    SetTurnBegin(true);
    StopWait(Awaited::Check);
    return;
  }
  SetTurnBegin(false);
  Log("[CheckCanBeNextTurn]:false, GameTurn " + std::to_string(turn) + " check fail");
}

void InGameManager::AddTurnByOpponentSync(int32_t turn) {
  if (std::find(listTurnSync.begin(), listTurnSync.end(), turn) == listTurnSync.end()) listTurnSync.push_back(turn);
}

bool InGameManager::IsCurrentTurnSync(int32_t currentTurn) const {
  const int32_t turn = std::max(0, currentTurn);
  return std::find(listTurnSync.begin(), listTurnSync.end(), turn) != listTurnSync.end();
}

void InGameManager::SetTurnBegin(bool value) {
  Log(std::string("[TableCheck] SetTurnBegin:") + (value ? "True" : "False"));
  if (poolRulesCtrlBall != nullptr) poolRulesCtrlBall->CanBeginTurn = value;
}

void InGameManager::CompareChecks(int32_t turn) {
  const auto mine = localChecks.find(turn);
  const auto theirs = receivedChecks.find(turn);
  if (mine == localChecks.end() || theirs == receivedChecks.end()) return;
  const TableCheck& a = mine->second;
  const TableCheck& b = theirs->second;
  std::string difference;
  const std::size_t rows = std::max(a.balls.size(), b.balls.size());
  for (std::size_t i = 0; i < rows && difference.empty(); ++i) {
    if (i >= a.balls.size() || i >= b.balls.size() || a.balls[i] != b.balls[i]) {
      const auto& row = i < a.balls.size() ? a.balls[i] : b.balls[i];
      difference = "ball " + (row.size() > 3 ? std::to_string(row[3]) : std::string("?"));
    }
  }
  if (difference.empty() && a.check != b.check) difference = "checksum";
  if (difference.empty() && a.next_player != b.next_player) difference = "next player";
  localChecks.erase(mine);
  receivedChecks.erase(theirs);
  if (difference.empty()) return;
  ++checkDifferences;
  Fail("[TableCheck] the other side's check of game turn " + std::to_string(turn) + " differs from ours at " +
       difference);
}

// ---- receiving --------------------------------------------------------------------------

void InGameManager::Socket_OnMessage(const Network::RecMessage& message) {
  Log("[Message]" + message.ToString());
  if (connectionLost) return;
  if (message.Cmd() == "action") {
    ApplyAction(message);
    return;
  }
  const Engine::Json& body = message.Body();
  if (!body.is_object()) {
    Log("Data:" + Network::Message::BodyText(body));
    return;
  }
  const std::string striker = TextMember(body, "striker");
  if (body.contains("striker") && message.Cmd() != "timeout" && striker == localID) {
    Log(OWN_ECHO_LINE);
    return;
  }
  const std::string& cmd = message.Cmd();
  if (cmd == "strike") {
    ReceiveStrike(message, striker);
  } else if (cmd == "check") {
    ReceiveCheck(message);
  } else if (cmd == "end") {
    TableEndMessage end;
    std::string error;
    if (!TableEndMessage::TryRead(body, end, error)) {
      Warn("dropped a malformed \"end\": " + error);
      return;
    }
    ReceiveServerGameOver(end);
  } else if (cmd == "timeout") {
    ReceiveTimeOut(message);
  } else if (cmd == "leave") {
    TableLeaveMessage leave;
    std::string error;
    if (!TableLeaveMessage::TryRead(body, leave, error)) {
      Warn("dropped a malformed \"leave\": " + error);
      return;
    }
    Log("have player tableLeave: " + leave.leaveID);
  }
}

void InGameManager::ApplyAction(const Network::RecMessage& message) {
  const std::optional<TableActionHelper::ReceivedAction> read = TableActionHelper::GetTableAction(message);
  if (!read) return;
  const std::string striker = TextMember(message.Body(), "striker");
  if (!striker.empty() && striker == localID) {
    Log(OWN_ECHO_LINE);
    return;
  }
  if (!read->error.empty()) {
    Warn("dropped a malformed \"action\": " + read->error);
    return;
  }
  if (!CanRecv()) return;
  if (striker != opponentID) {
    Warn("dropped an \"action\" from " + (striker.empty() ? std::string("nobody") : striker) +
         ", who is not on turn");
    return;
  }
  PoolControlManager* control = Control();
  const TableAction* data = read->data.get();
  const auto values = data != nullptr ? data->Values() : std::span<const float>{};
  const auto v3 = [&values] { return ::Engine::Vector3{values[0], values[1], values[2]}; };
  const auto v2 = [&values] { return ::Engine::Vector2{values[0], values[1]}; };
  switch (read->name) {
    case ActionName::rotate_cue: control->RotateCue(v3()); break;
    case ActionName::rotate_cue_end: control->RotateCueEnd(v3()); break;
    case ActionName::adjust_siding: control->SetSiding(v2()); break;
    case ActionName::adjust_siding_end: control->SetSidingEnd(v2()); break;
    case ActionName::set_cue_angle: control->SetCueAngle(values[0]); break;
    case ActionName::set_cue_angle_end: control->SetCueAngleEnd(values[0]); break;
    case ActionName::drag_power: control->DragPower(values[0]); break;
    case ActionName::move_cue_ball: control->MoveCueBall(v3()); break;
    case ActionName::place_cue_ball: control->PlaceCueBall(v3()); break;
    case ActionName::pick_cue_ball: control->PickCueBall(); break;
    case ActionName::show_side_view: control->ShowSideView(); break;
    case ActionName::show_top_view: control->ShowTopView(); break;
    case ActionName::cancel_strike: control->CancelStrike(); break;
    case ActionName::show_siding: control->ShowSidingPanel(); break;
    case ActionName::hide_siding: control->HideSidingPanel(); break;
    case ActionName::none: break;
  }
}

void InGameManager::ReceiveStrike(const Network::RecMessage& message, const std::string& striker) {
  TableData::StrikeData strike;
  std::string error;
  if (!TableData::StrikeData::TryRead(message.Body(), strike, error)) {
    Warn("dropped a malformed \"strike\": " + error);
    return;
  }
  const bool opponentPlays = strikerVelkID == opponentID || nextPlayerID == opponentID;
  if (striker != opponentID || !opponentPlays) {
    Warn("dropped a \"strike\" from " + (striker.empty() ? std::string("nobody") : striker) + ", who is not on turn");
    return;
  }
  if (!OpponentAims()) {
    heldStrike = strike;
    Log("[Strike] held the opponent's strike until its turn begins here");
    return;
  }
  ReplayStrike(strike);
}

bool InGameManager::OpponentAims() const {
  using Rules::Cycle::PoolPhase;
  const PoolRulesBase* r = rules.Get();
  if (r == nullptr || strikerVelkID != opponentID || !nextPlayerID.empty()) return false;
  const PoolPhase phase = r->Cycle().CurrentPhase();
  return phase == PoolPhase::TurnBegining || phase == PoolPhase::Aim;
}

void InGameManager::PlayHeldStrike(bool isMyTurn) {
  if (!heldStrike) return;
  const TableData::StrikeData strike = *heldStrike;
  heldStrike.reset();
  if (isMyTurn) {
    Warn("dropped a held \"strike\" of " + opponentID + ": the turn that began is ours");
    return;
  }
  Log("[Strike] replayed the opponent's held strike");
  ReplayStrike(strike);
}

void InGameManager::ReplayStrike(const TableData::StrikeData& strike) {
  Control()->StrikeCueBall(strike.cueBallPos,
                           ::Engine::Vector3{strike.aimDirection[0], strike.aimDirection[1], strike.aimDirection[2]},
                           ::Engine::Vector2{strike.sidingPoint[0], strike.sidingPoint[1]}, strike.depressed,
                           strike.powerPerc, strike.timing, strike.impulse);
}

void InGameManager::ReceiveCheck(const Network::RecMessage& message) {
  TableCheck check;
  std::string error;
  if (!TableCheck::TryRead(message.Body(), check, error)) {
    Warn("dropped a malformed \"check\": " + error);
    return;
  }
  Log("[TableCheck]: Receive Table Check: message turn:" + std::to_string(check.turn) +
      ", GameTurn:" + std::to_string(poolRulesHelper.GameTurn()));
  // The final check of a match carries its winner and no turn change.
  if (check.end_data.is_object() && check.end_data.contains("winner")) return;
  if (receivedChecks.find(check.turn) == receivedChecks.end() && !IsCurrentTurnSync(check.turn)) {
    receivedChecks[check.turn] = check;
    CompareChecks(check.turn);
  }
  AddTurnByOpponentSync(check.turn);
  CheckCanBeNextTurn(true);
}

void InGameManager::ReceiveTimeOut(const Network::RecMessage& message) {
  TableTimeOutMessage timeOut;
  std::string error;
  if (!TableTimeOutMessage::TryRead(message.Body(), timeOut, error)) {
    Warn("dropped a malformed \"timeout\": " + error);
    return;
  }
  Log("[timeout]: have player TimeOut: " + timeOut.player);
  if (timeOut.player != strikerVelkID) {
    Warn("dropped a \"timeout\" of " + (timeOut.player.empty() ? std::string("nobody") : timeOut.player) +
         ", who is not on turn");
    return;
  }
  StopWait(Awaited::TimeOut);
  poolRulesHelper.SetIsTimeOut(true);
  poolRulesHelper.SetRemainTime(0.0f);
}

// ---- the bounded waits ------------------------------------------------------------------

void InGameManager::StartWait(Awaited what) {
  awaited = what;
  if (what == Awaited::TimeOut) awaitedTurn = poolRulesHelper.GameTurn();
  awaitedSeconds = 0.0f;
  checkResent = false;
}

void InGameManager::StopWait(Awaited what) {
  if (awaited == what) awaited = Awaited::None;
}

void InGameManager::UpdateWait(float deltaTime) {
  if (awaited == Awaited::None || connectionLost || isGameOver) return;
  awaitedSeconds += deltaTime;
  if (awaited == Awaited::Check && !checkResent && awaitedSeconds >= checkResendSeconds) {
    checkResent = true;
    const auto mine = localChecks.find(awaitedTurn);
    if (mine != localChecks.end()) {
      Warn("[TableCheck] no check of game turn " + std::to_string(awaitedTurn) + " came: ours goes out again");
      Network::SocketController::Socket().Send(TableCheckMessage(mine->second));
    }
  }
  if (awaitedSeconds < connectionLostSeconds) return;
  if (awaited == Awaited::TimeOut && rulesType == RulesType::NineBall) {
    Warn("no \"timeout\" of game turn " + std::to_string(awaitedTurn) + " came: the turn times out here");
    awaited = Awaited::None;
    poolRulesHelper.SetIsTimeOut(true);
    return;
  }
  EndAsConnectionLost();
}

void InGameManager::EndAsConnectionLost() {
  Fail("connection lost at game turn " + std::to_string(awaitedTurn) + ": no \"" +
       AwaitedName(awaited == Awaited::Check ? 1 : 2) + "\" came from the other side");
  awaited = Awaited::None;
  connectionLost = true;
  Control()->TurnBegin(false, false, false);
  UnRegistPoolAction();
  Network::SocketController::Socket().Send(TableLeaveMessage(localID));
  if (InGameUIManager* hud = inGameUIManager.Get()) hud->ShowConnectionLost(std::string(CONNECTION_LOST_TEXT));
}

}  // namespace Orvane::PoolControl
