// The driver's reading of the match set-up from the data hub: the missing
// record (a Local practice record is stored and used), the table styles and
// an unknown one, who moves first (also after a restore), the opponent's id
// in a Local match, the computer's slot, and what of a restore reaches the
// snapshot.

#include "tableplay/match/MatchSetUp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/RuntimeFixture.h"
#include "network/DataManager.h"
#include "rules/Pool8BallGameStates.h"
#include "rules/Pool9BallGameStates.h"

namespace {

using Engine::Json;
using Orvane::Network::DataManager;
using Orvane::PoolControl::MatchSetUp;
using Orvane::PoolControl::RulesType;
using Orvane::PoolControl::TableData;
using Orvane::Rules::PlayerType;

// Makes a record whose local player is "100" and, if asked, whose opponent is "200". Without an
// opponent, opponent_info stays unset. The ai flag counts only together with opponent, because the
// AI data hangs on the opponent's info.
std::shared_ptr<TableData> Record(const std::string& style, const std::string& start, bool opponent, bool ai) {
  auto record = std::make_shared<TableData>();
  record->table_style = style;
  TableData::PlayerInfo player;
  player.velk_id = "100";
  record->player_info = player;
  if (opponent) {
    TableData::OpponentInfo other;
    other.velk_id = "200";
    if (ai) other.ai = TableData::AIData();
    record->opponent_info = other;
  }
  record->start_id = start;
  // A value other than 0, so that RandomSeed() shows whether the seed came from the record: 321
  // with a stored record, 0 when Read had to make its own.
  record->ball_factor = 321;
  return record;
}

struct SetUpCase {
  const char* name;
  // A function rather than a finished record, so that each run of the loop gets a fresh one that
  // no other case has touched.
  std::function<std::shared_ptr<TableData>()> record;  // null: none stored
  RulesType sceneDefault;
  RulesType rulesType;
  const char* warning;  // "" for none
  const char* error;    // "" for none
  bool localFirst;
  // "2P" is expected wherever opponent_info is unset, with or without a stored record; "200" comes
  // from the record.
  const char* opponentID;
  bool slot1IsComputer;
};

TEST(MatchSetUp, ReadsTheRecordOrStoresALocalOneAndPicksTheRules) {
  // Must outlive the cases, which keep only the pointer from c_str().
  const std::string noRecord = "[InGame] 初始資料的狀態異常！！套用 Local 資料";
  const SetUpCase cases[] = {
      {"no record, 8-ball scene", nullptr, RulesType::EightBall, RulesType::EightBall, noRecord.c_str(), "", true, "2P",
       false},
      {"no record, 9-ball scene", nullptr, RulesType::NineBall, RulesType::NineBall, noRecord.c_str(), "", true, "2P",
       false},
      {"normal", [] { return Record("normal", "100", true, false); }, RulesType::NineBall, RulesType::EightBall, "", "",
       true, "200", false},
      {"normal_9, opponent breaks", [] { return Record("normal_9", "200", true, false); }, RulesType::EightBall,
       RulesType::NineBall, "", "", false, "200", false},
      {"an unknown style keeps the scene's default", [] { return Record("pro_10", "100", true, false); },
       RulesType::NineBall, RulesType::NineBall, "", "[InGame] table_style出現新的規則，請修正:pro_10", true, "200",
       false},
      {"the offline style is not a table kind", [] { return Record("8ballMode", "100", false, false); },
       RulesType::EightBall, RulesType::EightBall, "", "[InGame] table_style出現新的規則，請修正:8ballMode", true, "2P",
       false},
      {"against the computer", [] { return Record("normal", "200", true, true); }, RulesType::EightBall,
       RulesType::EightBall, "", "", false, "200", true},
  };
  for (const SetUpCase& c : cases) {
    SCOPED_TRACE(c.name);
    EngineTest::LogCapture logs;
    DataManager hub;
    // An empty function counts as false here, so the hub keeps no record and Read has to store one
    // itself.
    if (c.record) hub.tableData = c.record();
    const MatchSetUp setUp = MatchSetUp::Read(hub, c.sceneDefault);

    EXPECT_EQ(setUp.rulesType, c.rulesType);
    ASSERT_TRUE(setUp.record);
    EXPECT_EQ(hub.tableData, setUp.record);  // the hub's own record, stored when there was none
    // Holds for unknown styles too: "pro_10" in a 9-ball scene must come back as the text of
    // NineBall, so the style in the stored record always agrees with the rules chosen.
    EXPECT_EQ(setUp.record->table_style, ToString(c.rulesType));
    // The first character decides the count: it is the terminator for "", which expects 0, and
    // non-zero for a real text, which expects exactly one entry.
    EXPECT_EQ(logs.Count(c.warning), *c.warning ? 1 : 0);
    EXPECT_EQ(logs.Count(c.error), *c.error ? 1 : 0);
    EXPECT_EQ(setUp.localMovesFirst, c.localFirst);
    EXPECT_EQ(setUp.opponentID, c.opponentID);
    EXPECT_FALSE(setUp.isRestore);

    ASSERT_TRUE(setUp.states);
    // A cast to the other game's class gives null, so exactly one pointer is expected to be set,
    // and that one picks the branch in the reads below.
    const auto* eight = dynamic_cast<const Orvane::Rules::Pool8BallGameStates*>(setUp.states.get());
    const auto* nine = dynamic_cast<const Orvane::Rules::Pool9BallGameStates*>(setUp.states.get());
    EXPECT_EQ(eight != nullptr, c.rulesType == RulesType::EightBall);
    EXPECT_EQ(nine != nullptr, c.rulesType == RulesType::NineBall);
    // Slot 0 is the local player and slot 1 the opponent whoever breaks; only the turn index
    // changes with the first mover.
    const auto slot = [&](std::size_t i) -> const Orvane::Rules::PoolPlayerSetting& {
      if (eight) return (*eight->PlayerSetting())[i];
      return (*nine->PlayerSetting())[i];
    };
    const Orvane::Rules::PoolPlayerSetting& local = slot(0);
    const Orvane::Rules::PoolPlayerSetting& opponent = slot(1);
    EXPECT_EQ(local.ID, setUp.localID);
    EXPECT_EQ(opponent.ID, c.opponentID);
    EXPECT_EQ(opponent.playerType, c.slot1IsComputer ? PlayerType::AI : PlayerType::Default);
    // The turn is a slot index. With local id "100" and start_id "200" the opponent breaks, so it
    // is 1.
    EXPECT_EQ(eight ? eight->CurrentPlayerTurn() : nine->CurrentPlayerTurn(), c.localFirst ? 0 : 1);
    EXPECT_EQ(setUp.states->RandomSeed(), c.record ? 321 : 0);
    // Ball positions are set only from a restore, and none of these records has one.
    EXPECT_FALSE(setUp.states->BallPositions().has_value());
  }
}

TEST(MatchSetUp, NoRecordPlaysTheOfflinePlayerAtThisDevice) {
  DataManager hub;
  const MatchSetUp setUp = MatchSetUp::Read(hub, RulesType::EightBall);
  EXPECT_EQ(setUp.localID, "1P");
  EXPECT_FALSE(setUp.record->IsNetworkMode());
}

// In each row the starter and the restore's next player are opposite sides, so a reading that went
// by start_id would fail both.
struct RestoreCase {
  const char* name;
  const char* startID;
  const char* nextPlayer;
  bool localFirst;
};

TEST(MatchSetUp, ARestoreDecidesWhoMovesAndCarriesBallsTurnAndPhases) {
  const RestoreCase cases[] = {
      {"the restore's next player is local, the starter is not", "200", "100", true},
      {"the restore's next player is the opponent, the starter is local", "100", "200", false},
  };
  for (const RestoreCase& c : cases) {
    SCOPED_TRACE(c.name);
    DataManager hub;
    hub.tableData = Record("normal", c.startID, true, false);
    TableData::RestoreTableData restore;
    restore.next_player = c.nextPlayer;
    restore.turn = 9;
    // Phases are keyed by player id, not by slot. Number 4 under "100" must arrive in slot 0 as
    // SelectStripe, and 3 under "200" in slot 1 as SelectSolid.
    restore.player_phase = Json{{"100", 4}, {"200", 3}};
    // Keyed by ball id. Raw values of a few units show that the position is carried over bit for
    // bit, with its sign.
    restore.ballsPosition[0] = FixedMath::Fix64Vec3(FixedMath::Fix64::FromRaw(5), FixedMath::Fix64::FromRaw(0),
                                                    FixedMath::Fix64::FromRaw(-5));
    hub.tableData->restoreTableData = restore;

    const MatchSetUp setUp = MatchSetUp::Read(hub, RulesType::EightBall);
    EXPECT_TRUE(setUp.isRestore);
    EXPECT_EQ(setUp.localMovesFirst, c.localFirst);
    const auto* eight = dynamic_cast<const Orvane::Rules::Pool8BallGameStates*>(setUp.states.get());
    // Stops the test here on null, since every check below goes through this pointer.
    ASSERT_NE(eight, nullptr);
    EXPECT_EQ(eight->CurrentPlayerTurn(), c.localFirst ? 0 : 1);
    EXPECT_EQ(eight->PlayTurn(), 9);
    ASSERT_TRUE(eight->PlayerPhases());
    EXPECT_EQ((*eight->PlayerPhases())[0], Orvane::Rules::Pool8BallPlayerPhase::SelectStripe);
    EXPECT_EQ((*eight->PlayerPhases())[1], Orvane::Rules::Pool8BallPlayerPhase::SelectSolid);
    ASSERT_TRUE(eight->BallPositions());
    EXPECT_EQ(eight->BallPositions()->At(0).z.RawValue(), -5);
  }
}

}  // namespace
