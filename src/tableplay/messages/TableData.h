#pragma once
// TableData: the set-up record of one match, which the game server sends
// when a table is entered ("init_table") or rejoined ("restore"), with its
// nested records: the two players, the restore state and the pending strike.
//
// Reading a set-up object (the "data" of either message):
//   - the players, the starter ("start_id") and the rack seed ("ball_factor")
//     come from its member "init" when it has one, else from the object
//     itself: "player_info" and "opponent_info" ("velk_id", "nickname",
//     "pic_url"; an "ai" member of the opponent makes the game one against
//     the computer);
//   - "restore_status", "strike" and "remain_time" come from the object
//     itself; an empty restore state or strike counts as absent, and a record
//     without "remain_time" has 0 (an empty record, -1).
// A missing key keeps its default (empty text, 0, an empty object). A body
// that is not an object, or a member of the wrong form (a text where a
// number belongs, a ball row that is not 4 or 5 integers, a malformed
// strike), fails with the reason; the record then holds what was read before.
//
// Ball rows are [x, y, z, id, potted]: the raw values of the position, the
// ball id, and 1 for a potted ball or 0. A potted ball stays out of the
// restored positions, so does a row without the fifth element whose
// position is all zero (that is how potted balls were sent without a mark);
// a ball in play at exactly (0, 0, 0) carries its 0 and is restored.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json/JsonUtility.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Fix64PhysImpulse.h"

namespace Orvane::PoolControl {

enum class GameType : int32_t { None = 0, Local = 1, AI = 2, VS = 3 };

class TableData {
 public:
  using Json = Engine::Json;
  using Fix64Vec3 = FixedMath::Fix64Vec3;
  using Fix64PhysImpulse = PoolPhysics::Fix64PhysImpulse;
  using BallRow = std::vector<int64_t>;

  struct AIData {
    int32_t iq = 0;
    int32_t group = 0;
    std::vector<std::string> strickers;
  };

  // The reader fills velk_id, nickname and pic_url.
  struct PlayerInfo {
    std::string velk_id;
    int32_t level = 0;
    std::string pic_url;
    int32_t country = 0;
    std::string nickname;
    std::string using_cue;
    std::string using_avatar;
    int32_t match_skill_gauge = 0;
    bool has_show_intro = false;
  };

  // The reader makes an empty `ai` when the key is present.
  struct OpponentInfo : PlayerInfo {
    std::optional<AIData> ai;
  };

  struct TableBallType {
    std::string velkID;
    int32_t balltype = 0;
    friend bool operator==(const TableBallType&, const TableBallType&) = default;
  };

  struct RestoreTableData {
    int32_t is_first_run = 0;
    int32_t cue_ball_state = 0;
    int32_t next_free_ball = 0;
    int32_t check = 0;
    int32_t turn = 0;
    std::string next_player;
    Json player_phase = Json::object();
    Json end_data = Json::object();
    std::vector<BallRow> balls;
    std::map<int32_t, Fix64Vec3> ballsPosition;
    std::vector<TableBallType> ball_type;

    // The restore state from the object under "restore_status".
    static bool TryRead(const Json& json, RestoreTableData& out, std::string& error);
  };

  // A strike as the "strike" message carries it: the cue-ball position and
  // the impulse in decimal text (see StrikeText), the aim, spin point,
  // elevation, power and the accuracy needle's phase as numbers.
  struct StrikeData {
    Fix64Vec3 cueBallPos;
    std::array<float, 3> aimDirection{};
    std::array<float, 2> sidingPoint{};
    float depressed = 0.0f;
    float powerPerc = 0.0f;
    float timing = 0.0f;
    Fix64PhysImpulse impulse;

    // The body of a "strike" by `striker`.
    Json ToBody(const std::string& striker) const;
    // A strike body (or a pending strike): every member is required; a body
    // that is not an object, a missing member, an array of the wrong length,
    // a text that is not a finite decimal in the fixed-point range or a
    // number that is not a finite float fails with the reason.
    static bool TryRead(const Json& body, StrikeData& out, std::string& error);
  };

  std::optional<PlayerInfo> player_info;
  std::optional<OpponentInfo> opponent_info;
  std::string start_id;
  std::string table_id;
  int32_t ball_factor = 0;
  int32_t cost_chips = 0;
  bool count_in_rank = false;
  std::string table_style;
  int32_t connection_max_timeout = 0;
  int32_t connection_timeout = 0;
  int32_t connection_lag = 0;
  int32_t ping_frequency = 0;
  int32_t max_turn_gap = 0;
  std::vector<int32_t> base_turn_time_list;
  std::optional<RestoreTableData> restoreTableData;
  std::optional<StrikeData> strikeData;
  float remain_time = -1.0f;

  // An empty record.
  TableData() = default;
  // Reads a set-up object (logged at Information); a failure is logged as
  // an error with its reason.
  explicit TableData(const Json& json);
  // Reads a set-up object; false with the reason.
  static bool TryRead(const Json& json, TableData& out, std::string& error);

  // Local without an opponent, AI when the opponent carries an AI mark, VS
  // otherwise.
  GameType GetGameType() const;
  bool IsNetworkMode() const { return opponent_info.has_value(); }
  bool IsLocalID(std::string_view velkID) const { return player_info && player_info->velk_id == velkID; }

  // A ball row from the JSON: 4 or 5 integers.
  static bool TryReadBallRow(const Json& json, BallRow& row, std::string& error);
  // The rows of an array of ball rows.
  static bool TryReadBallRows(const Json& json, std::vector<BallRow>& rows, std::string& error);
  // The members of an object from id text to int.
  static bool TryReadBallTypes(const Json& json, std::vector<TableBallType>& types, std::string& error);
};

}  // namespace Orvane::PoolControl
