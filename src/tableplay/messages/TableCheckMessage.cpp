/*
 * Builds the end-of-turn check body and reads it back. A sender fills a TableCheck through its
 * setters, and TableCheckMessage then copies the result of GetParse, so setters called after the
 * message is built do not reach it. A receiver goes through TryRead, which hands over a complete
 * record or leaves the target as it was.
 */
#include "tableplay/messages/TableCheckMessage.h"

#include <charconv>
#include <span>
#include <system_error>

#include "collections/LoggerManager.h"
#include "simulator/PhysicsSimulator.h"

namespace Orvane::PoolControl {

namespace {

using Engine::Json;
using Engine::JsonValue::ReadOptional;
using Utilities::Logger::LoggerManager;
using Utilities::Logger::LogInfo;

// A decimal integer id, the whole text.
bool TryParseId(const std::string& id, int64_t& value) {
  // from_chars takes a leading minus but no plus sign or spaces, and reports a number beyond 64
  // bits as an error. The end test refuses trailing text: "12a" stops after 12.
  const auto [end, ec] = std::from_chars(id.data(), id.data() + id.size(), value);
  return ec == std::errc() && end == id.data() + id.size() && !id.empty();
}

// Treats a null member like a missing one, so the caller keeps the default. The pointer refers
// into `object` and must not outlive it.
const Json* Member(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

}  // namespace

TableCheckMessage::TableCheckMessage(const TableCheck& tableCheck) {
  cmd = COMMAND;
  body = tableCheck.GetParse();
}

void TableCheck::SetBallPosition(BallList& tableballs) {
  // This reorders the caller's own list. Null entries get -1, which keeps the comparison valid for
  // them; the loop below skips them.
  tableballs.Sort([](Ball* a, Ball* b) {
    const int ia = a != nullptr ? a->BallID() : -1;
    const int ib = b != nullptr ? b->BallID() : -1;
    return ia < ib ? -1 : (ia > ib ? 1 : 0);
  });
  balls.clear();
  std::vector<Ball*> onTable;
  for (Ball* ball : tableballs) {
    if (ball == nullptr) continue;
    const int64_t id = ball->BallID();
    if (ball->IsPotted()) {
      // Potted balls still get a row, but stay out of `onTable` and therefore out of the checksum.
      balls.push_back({0, 0, 0, id, 1});
      continue;
    }
    const FixedMath::Fix64Vec3 p = ball->Position();
    balls.push_back({p.x.RawValue(), p.y.RawValue(), p.z.RawValue(), id, 0});
    onTable.push_back(ball);
  }
  const int64_t sum = PoolPhysics::PhysicsSimulator::GetPositionCheckSum(std::span<Ball* const>(onTable)).RawValue();
  // Going through unsigned types keeps exactly the low 32 bits and then reads them as signed: a
  // raw sum of 4294967301 (2^32 + 5) gives 5, and 6442450944 (0x180000000) gives -2147483648.
  check = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(sum) & 0xFFFFFFFFu));
}

void TableCheck::SetPhases(int32_t localPhase, int32_t opponentPhase, const std::string& playerID,
                           const std::string& oppoID) {
  int64_t local = 0, opponent = 0;
  if (!TryParseId(playerID, local) || !TryParseId(oppoID, opponent)) {
    LoggerManager::Log(LogInfo::Error, "[TableCheck] player ids are not numbers: {0}, {1}", playerID, oppoID);
    // Clears phases left from an earlier call, so the body carries null instead of stale values.
    playerPhase = Json();
    return;
  }
  Json phases = Json::object();
  // Compared as numbers, since as text "10" would come before "9". With ids 9 and 10, each device
  // inserts 9 first, whichever of the two is its local player.
  if (local <= opponent) {
    phases[playerID] = localPhase;
    phases[oppoID] = opponentPhase;
  } else {
    phases[oppoID] = opponentPhase;
    phases[playerID] = localPhase;
  }
  playerPhase = std::move(phases);
}

void TableCheck::SetPlayerPhase(const std::array<Rules::Pool8BallPlayerPhase, 2>& playerPhases,
                                const std::string& playerID, const std::string& oppoID) {
  SetPhases(static_cast<int32_t>(playerPhases[0]), static_cast<int32_t>(playerPhases[1]), playerID, oppoID);
}

void TableCheck::SetPlayerPhase(const std::array<Rules::Pool9BallPlayerPhase, 2>& playerPhases,
                                const std::string& playerID, const std::string& oppoID) {
  SetPhases(static_cast<int32_t>(playerPhases[0]), static_cast<int32_t>(playerPhases[1]), playerID, oppoID);
}

void TableCheck::SetWinner(const std::string& winner) {
  // Replaces the whole object. Even an empty winner leaves a member in it, so GetParse will then
  // include "end_data".
  end_data = Json::object();
  end_data["winner"] = winner;
}

std::string TableCheck::NextPlayer(int32_t playerTurn, bool switchPlayer, const std::string& playerID,
                                   const std::string& oppoID) {
  // With a switch, slot 0 gives (0 + 1) % 2 = 1, the opponent, and slot 1 gives 2 % 2 = 0, the
  // local player.
  const int32_t slot = switchPlayer ? (playerTurn + 1) % 2 : playerTurn;
  return slot == 0 ? playerID : oppoID;
}

// The assignments follow the key order documented for the body, so keep a new member in its place.
Json TableCheck::GetParse() const {
  Json body = Json::object();
  body["is_first_run"] = is_first_run;
  Json types = Json::object();
  for (const TableBallType& type : ball_type) types[type.velkID] = type.balltype;
  body["ball_type"] = std::move(types);
  body["cue_ball_state"] = cue_ball_state;
  body["next_player"] = next_player;
  body["next_free_ball"] = next_free_ball;
  body["balls"] = Engine::JsonValue::Write(balls);
  body["check"] = check;
  body["turn"] = turn;
  body["extra_data"] = extra_data;
  body["player_phase"] = playerPhase;
  if (end_data.is_object() && !end_data.empty()) body["end_data"] = end_data;
  return body;
}

bool TableCheck::TryRead(const Json& json, TableCheck& out, std::string& error) {
  if (!json.is_object()) {
    error = "the check is not an object";
    return false;
  }
  // Everything is read into a local record first, so a failure in any member leaves `out`
  // unchanged.
  TableCheck read;
  if (!(ReadOptional(json, "is_first_run", read.is_first_run, error) &&
        ReadOptional(json, "cue_ball_state", read.cue_ball_state, error) &&
        ReadOptional(json, "next_player", read.next_player, error) &&
        ReadOptional(json, "next_free_ball", read.next_free_ball, error) &&
        ReadOptional(json, "check", read.check, error) && ReadOptional(json, "turn", read.turn, error) &&
        ReadOptional(json, "extra_data", read.extra_data, error) &&
        ReadOptional(json, "end_data", read.end_data, error))) {
    return false;
  }
  if (const Json* types = Member(json, "ball_type")) {
    if (!TableData::TryReadBallTypes(*types, read.ball_type, error)) {
      error = "ball_type: " + error;
      return false;
    }
  }
  if (const Json* rows = Member(json, "balls")) {
    if (!TableData::TryReadBallRows(*rows, read.balls, error)) {
      error = "balls: " + error;
      return false;
    }
  }
  if (const Json* phases = Member(json, "player_phase")) {
    // Only the outer form is checked; the ids and phase numbers inside are taken over as they
    // come.
    if (!phases->is_object()) {
      error = "player_phase: expected an object";
      return false;
    }
    read.playerPhase = *phases;
  }
  out = std::move(read);
  return true;
}

TableCheck::TableCheck(const Json& json) {
  std::string error;
  // The members already hold their defaults here, and a failed TryRead does not assign, so a bad
  // body leaves a default record.
  if (!TryRead(json, *this, error)) LoggerManager::Log(LogInfo::Error, "[TableCheck] {0}", error);
}

}  // namespace Orvane::PoolControl
