#pragma once
// MatchSetUp: what the match driver reads from the data hub when the game
// scene starts: the set-up record, the rules type, who moves first and the
// rules snapshot to start or restore the match with.
//
// The rules type comes from the record's table style: "normal" is 8-ball,
// "normal_9" 9-ball. Without a record the scene's default stays; any other
// style logs the error "table_style出現新的規則，請修正:" with the style and
// also keeps the default.
//
// Without a record the hub has none to give, so the warning
// "初始資料的狀態異常！！套用 Local 資料" is logged and the hub's offline
// Local record (player "1P", who also breaks, no opponent) is stored and
// used. The record is then kept as the hub's own (shared) and its table
// style becomes the rules type's name ("EightBall" or "NineBall").
//
// The local player moves first when the starter is the local id, or, with
// restore data, when the restore's next player is. The snapshot: the rules
// type; start slot 0 when the local player moves first, else 1; the local id
// and the opponent's ("2P" in a Local match, where both players sit at this
// device); slot 1 a computer player only in a match against the computer,
// which this device plays for the opponent; the rack seed from
// "ball_factor"; with restore data also the restored ball positions, play
// turn and phases. A record without a player record has the empty local id.
//
// Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "rules/IPoolGameStates.h"
#include "tableplay/ITableDataHub.h"
#include "tableplay/match/RulesType.h"
#include "tableplay/messages/TableData.h"

namespace Orvane::PoolControl {

struct MatchSetUp {
  static constexpr std::string_view NO_RECORD_WARNING = "初始資料的狀態異常！！套用 Local 資料";
  static constexpr std::string_view UNKNOWN_STYLE_ERROR = "table_style出現新的規則，請修正:";
  static constexpr std::string_view LOCAL_OPPONENT_ID = "2P";

  std::shared_ptr<TableData> record;
  RulesType rulesType = RulesType::EightBall;
  std::string localID;
  std::string opponentID;
  bool localMovesFirst = false;
  bool isRestore = false;
  std::unique_ptr<Rules::IPoolGameStates> states;

  // The rules type a table style names; none for any other style.
  static std::optional<RulesType> RulesTypeOf(std::string_view tableStyle);
  // Reads (and, without a record, stores) the hub's record.
  static MatchSetUp Read(ITableDataHub& hub, RulesType sceneDefault);
};

}  // namespace Orvane::PoolControl
