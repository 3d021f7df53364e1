/*
 * Gathers the start of a match from the data hub in one pass. Read settles the record and the
 * rules type first, then the two ids, then who moves first, and last asks the hub for the snapshot
 * built from all of these, so the steps cannot be reordered.
 */
#include "tableplay/match/MatchSetUp.h"

#include "collections/LoggerManager.h"

namespace Orvane::PoolControl {

namespace {

using Utilities::Logger::LoggerManager;
using Utilities::Logger::LogInfo;

void Log(LogInfo level, const std::string& text) { LoggerManager::Log(level, "[{0}] {1}", "InGame", text); }

}  // namespace

std::optional<RulesType> MatchSetUp::RulesTypeOf(std::string_view tableStyle) {
  // The match is exact, including case; an empty style is unknown too.
  if (tableStyle == "normal") return RulesType::EightBall;
  if (tableStyle == "normal_9") return RulesType::NineBall;
  return std::nullopt;
}

MatchSetUp MatchSetUp::Read(ITableDataHub& hub, RulesType sceneDefault) {
  MatchSetUp setUp;
  setUp.rulesType = sceneDefault;
  setUp.record = hub.TableRecord();
  if (setUp.record) {
    if (const std::optional<RulesType> named = RulesTypeOf(setUp.record->table_style)) {
      setUp.rulesType = *named;
    } else {
      Log(LogInfo::Error, std::string(UNKNOWN_STYLE_ERROR) + setUp.record->table_style);
    }
  } else {
    Log(LogInfo::Warning, std::string(NO_RECORD_WARNING));
    setUp.record = std::make_shared<TableData>(hub.GetExamData(GameType::Local));
    hub.SetTableData(setUp.record);
  }
  TableData& record = *setUp.record;
  // Must come after the style was looked up: RulesTypeOf knows "normal_9" but not the "NineBall"
  // written here.
  record.table_style = std::string(ToString(setUp.rulesType));

  if (record.player_info) setUp.localID = record.player_info->velk_id;
  setUp.opponentID = record.opponent_info ? record.opponent_info->velk_id : std::string(LOCAL_OPPONENT_ID);
  const std::optional<TableData::RestoreTableData>& restore = record.restoreTableData;
  setUp.isRestore = restore.has_value();
  setUp.localMovesFirst = (setUp.isRestore ? restore->next_player : record.start_id) == setUp.localID;

  const bool haveAI = record.GetGameType() == GameType::AI;
  // The restore pointers lead into the record, which setUp keeps alive; without restore data they
  // are null and the turn is 0.
  setUp.states = hub.GetPoolBallGameStates(
      static_cast<int32_t>(setUp.rulesType), setUp.localMovesFirst ? 0 : 1, setUp.localID, setUp.opponentID, haveAI,
      record.ball_factor, setUp.isRestore ? &restore->ballsPosition : nullptr, setUp.isRestore ? restore->turn : 0,
      setUp.isRestore ? &restore->player_phase : nullptr);
  return setUp;
}

}  // namespace Orvane::PoolControl
