/*
 * Reads the match set-up record and its nested parts from JSON. TableData::TryRead takes the
 * players, starter and rack seed from "init" or the object itself, then the restore state, the
 * strike and the remaining time from the outer object. The nested readers work on local copies and
 * assign only on success, while the top-level one fills its target step by step, so after a
 * failure the earlier parts remain. Reasons travel upwards through Fail, which adds the place at
 * each level.
 */
#include "tableplay/messages/TableData.h"

#include "collections/LoggerManager.h"

namespace Orvane::PoolControl {

namespace {

using Engine::Json;
using Engine::JsonValue::ReadOptional;
using Utilities::Logger::LoggerManager;
using Utilities::Logger::LogInfo;

// Each level puts its own name in front, so a bad id in the third row reads "restore_status:
// balls: [2]: a ball id is a non-negative 32-bit integer".
bool Fail(std::string& error, std::string_view where) {
  error = std::string(where) + ": " + error;
  return false;
}

// Takes the base type, so the same code fills an OpponentInfo; its `ai` is left to the caller.
bool ReadPlayer(const Json& json, TableData::PlayerInfo& player, std::string& error) {
  if (!json.is_object()) {
    error = "expected an object";
    return false;
  }
  return ReadOptional(json, "velk_id", player.velk_id, error) && ReadOptional(json, "nickname", player.nickname, error) &&
         ReadOptional(json, "pic_url", player.pic_url, error);
}

// A member that is present and not null.
const Json* Member(const Json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() || it->is_null() ? nullptr : &*it;
}

// A member that counts only as a non-empty object; false for one of another
// kind.
bool NonEmptyObject(const Json& object, const char* key, const Json*& member, std::string& error) {
  member = Member(object, key);
  if (member == nullptr) return true;
  if (!member->is_object()) {
    error = std::string(key) + ": expected an object";
    member = nullptr;
    return false;
  }
  // An empty object becomes null, so the caller sees it as absent, while the result stays true
  // because this is not an error.
  if (member->empty()) member = nullptr;
  return true;
}

}  // namespace

bool TableData::TryReadBallRow(const Json& json, BallRow& row, std::string& error) {
  // The size is tested first because later code indexes elements 0 to 3 without looking, and
  // element 4 only when the size is 5.
  if (!json.is_array() || json.size() < 4 || json.size() > 5) {
    error = "a ball row is [x, y, z, id] or [x, y, z, id, potted]";
    return false;
  }
  BallRow read;
  if (!Engine::JsonValue::Read(json, read, error)) return false;
  // The id is later narrowed to int32_t as a map key; this range check keeps that cast from
  // changing it.
  if (read[3] < 0 || read[3] > INT32_MAX) {
    error = "a ball id is a non-negative 32-bit integer";
    return false;
  }
  row = std::move(read);
  return true;
}

bool TableData::TryReadBallRows(const Json& json, std::vector<BallRow>& rows, std::string& error) {
  if (!json.is_array()) {
    error = "expected an array of ball rows";
    return false;
  }
  // Sized up front so that each row is read into its own slot; one bad row rejects the whole array
  // and leaves `rows` alone.
  std::vector<BallRow> read(json.size());
  for (std::size_t i = 0; i < json.size(); ++i) {
    if (!TryReadBallRow(json[i], read[i], error)) return Fail(error, "[" + std::to_string(i) + "]");
  }
  rows = std::move(read);
  return true;
}

bool TableData::TryReadBallTypes(const Json& json, std::vector<TableBallType>& types, std::string& error) {
  if (!json.is_object()) {
    error = "expected an object from id to ball type";
    return false;
  }
  std::vector<TableBallType> read;
  for (const auto& [key, value] : json.items()) {
    TableBallType type{key, 0};
    if (!Engine::JsonValue::Read(value, type.balltype, error)) return Fail(error, key);
    read.push_back(std::move(type));
  }
  types = std::move(read);
  return true;
}

bool TableData::RestoreTableData::TryRead(const Json& json, RestoreTableData& out, std::string& error) {
  if (!json.is_object()) {
    error = "expected an object";
    return false;
  }
  RestoreTableData read;
  if (!(ReadOptional(json, "is_first_run", read.is_first_run, error) &&
        ReadOptional(json, "cue_ball_state", read.cue_ball_state, error) &&
        ReadOptional(json, "next_free_ball", read.next_free_ball, error) &&
        ReadOptional(json, "check", read.check, error) && ReadOptional(json, "turn", read.turn, error) &&
        ReadOptional(json, "next_player", read.next_player, error) &&
        ReadOptional(json, "player_phase", read.player_phase, error) &&
        ReadOptional(json, "end_data", read.end_data, error))) {
    return false;
  }
  if (const Json* balls = Member(json, "balls")) {
    if (!TryReadBallRows(*balls, read.balls, error)) return Fail(error, "balls");
  }
  for (const BallRow& row : read.balls) {
    const bool marked = row.size() == 5;
    // An explicit mark decides alone; the zero test applies only to rows of four. [0, 0, 0, 5]
    // counts as potted, [0, 0, 0, 5, 0] is restored at the origin, and [0, 0, 0, 5, 1] is potted.
    // Potted rows still remain in `balls`.
    const bool potted = marked ? row[4] != 0 : (row[0] == 0 && row[1] == 0 && row[2] == 0);
    if (potted) continue;
    // The numbers are raw fixed-point values, as SetBallPosition writes them, so they are taken
    // without scaling. If an id occurs in several rows in play, the last one wins.
    read.ballsPosition[static_cast<int32_t>(row[3])] = Fix64Vec3(
        FixedMath::Fix64::FromRaw(row[0]), FixedMath::Fix64::FromRaw(row[1]), FixedMath::Fix64::FromRaw(row[2]));
  }
  if (const Json* types = Member(json, "ball_type")) {
    if (!TryReadBallTypes(*types, read.ball_type, error)) return Fail(error, "ball_type");
  }
  out = std::move(read);
  return true;
}

bool TableData::TryRead(const Json& json, TableData& out, std::string& error) {
  // Resets the target first, so nothing from an earlier record survives, even when the read fails.
  out = TableData();
  if (!json.is_object()) {
    error = "the set-up record is not an object";
    return false;
  }
  // `inner` covers only the players, the starter and the rack seed; the members further down are
  // looked up in `json` even when "init" exists.
  const Json* inner = &json;
  if (const Json* init = Member(json, "init")) {
    if (!init->is_object()) {
      error = "init: expected an object";
      return false;
    }
    inner = init;
  }
  if (const Json* player = Member(*inner, "player_info")) {
    PlayerInfo info;
    if (!ReadPlayer(*player, info, error)) return Fail(error, "player_info");
    out.player_info = std::move(info);
  }
  if (const Json* opponent = Member(*inner, "opponent_info")) {
    OpponentInfo info;
    if (!ReadPlayer(*opponent, info, error)) return Fail(error, "opponent_info");
    // The presence of the key is what counts, even with a null value. Its content is not read, so
    // the AIData keeps its defaults.
    if (opponent->contains("ai")) info.ai = AIData();
    out.opponent_info = std::move(info);
  }
  if (!ReadOptional(*inner, "start_id", out.start_id, error) ||
      !ReadOptional(*inner, "ball_factor", out.ball_factor, error)) {
    return false;
  }
  const Json* restore = nullptr;
  if (!NonEmptyObject(json, "restore_status", restore, error)) return false;
  if (restore != nullptr) {
    RestoreTableData state;
    if (!RestoreTableData::TryRead(*restore, state, error)) return Fail(error, "restore_status");
    out.restoreTableData = std::move(state);
  }
  const Json* strike = nullptr;
  if (!NonEmptyObject(json, "strike", strike, error)) return false;
  if (strike != nullptr) {
    StrikeData data;
    if (!StrikeData::TryRead(*strike, data, error)) return Fail(error, "strike");
    out.strikeData = data;
  }
  // Replaces the -1 of an empty record before the optional read, so a missing member ends as 0. A
  // read that fails earlier keeps -1.
  out.remain_time = 0.0f;
  return ReadOptional(json, "remain_time", out.remain_time, error);
}

TableData::TableData(const Json& json) {
  // Logged before reading, so a record that fails is in the log too. The `replace` handler matters
  // because dump would otherwise throw on text that is not valid UTF-8.
  LoggerManager::Log(LogInfo::Information, "[TableData] {0}", json.dump(-1, ' ', false, Json::error_handler_t::replace));
  std::string error;
  if (!TryRead(json, *this, error)) LoggerManager::Log(LogInfo::Error, "[TableData] {0}", error);
}

GameType TableData::GetGameType() const {
  // The opponent is tested first because `ai` lives inside it; `None` is not returned.
  if (!opponent_info) return GameType::Local;
  return opponent_info->ai ? GameType::AI : GameType::VS;
}

}  // namespace Orvane::PoolControl
