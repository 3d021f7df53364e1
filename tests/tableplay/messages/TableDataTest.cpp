// The set-up record: "init_table" and "restore" bodies, with and without
// "init", the restore state's ball rows, the pending strike and the defaults
// of missing keys; and the reasons for bodies that cannot be read.

#include "tableplay/messages/TableData.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "GoldenJson.h"
#include "engine/RuntimeFixture.h"

namespace {

using Engine::Json;
using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using MessagesTest::Golden;
using Orvane::PoolControl::GameType;
using Orvane::PoolControl::TableData;

// Feeds JSON bodies through TableData::TryRead and compares the resulting record, or the error
// text, with expected values. Good bodies go through this helper, which fails the calling test
// with the reader's own reason but still returns the record, so the checks after it run on
// whatever was read. Bodies meant to fail call TryRead directly, because there the false result
// and the reason are what is tested. The last test takes the constructor that reads, where the log
// carries the fault instead of a returned value.
TableData Read(const Json& json) {
  TableData data;
  std::string error;
  EXPECT_TRUE(TableData::TryRead(json, data, error)) << error;
  return data;
}

Fix64Vec3 RawVec(int64_t x, int64_t y, int64_t z) {
  return Fix64Vec3(Fix64::FromRaw(x), Fix64::FromRaw(y), Fix64::FromRaw(z));
}

// The -1 belongs to a record that was never read; a body read without "remain_time" gives 0
// instead, as the defaults test further down checks. The two must stay distinguishable.
TEST(TableData, AnEmptyRecordHasRemainTimeMinusOne) {
  const TableData data;
  EXPECT_EQ(data.remain_time, -1.0f);
  EXPECT_EQ(data.GetGameType(), GameType::Local);
  EXPECT_FALSE(data.IsNetworkMode());
  // With no player_info there is no local player, so even the empty id must not match.
  EXPECT_FALSE(data.IsLocalID(""));
}

TEST(TableData, InitTableReadsPlayersStarterAndSeedFromInit) {
  const TableData data = Read(Golden("init_table.json"));
  ASSERT_TRUE(data.player_info);
  EXPECT_EQ(data.player_info->velk_id, "20");
  EXPECT_EQ(data.player_info->nickname, "Ann");
  EXPECT_EQ(data.player_info->pic_url, "https://example.org/a.png");
  EXPECT_EQ(data.player_info->level, 0);  // not read
  ASSERT_TRUE(data.opponent_info);
  EXPECT_EQ(data.opponent_info->velk_id, "3");
  EXPECT_FALSE(data.opponent_info->ai);
  EXPECT_EQ(data.start_id, "3");
  EXPECT_EQ(data.ball_factor, 1234);
  EXPECT_EQ(data.remain_time, 25.5f);
  EXPECT_FALSE(data.restoreTableData);
  EXPECT_FALSE(data.strikeData);
  // VS follows from having an opponent without an ai mark; the same record with the mark gives AI,
  // and one without players gives Local.
  EXPECT_EQ(data.GetGameType(), GameType::VS);
  EXPECT_TRUE(data.IsNetworkMode());
  EXPECT_TRUE(data.IsLocalID("20"));
  // Id 3 is both the opponent and the starter here, so this shows that only the player's own id
  // counts as local.
  EXPECT_FALSE(data.IsLocalID("3"));
}

TEST(TableData, AnAiMarkMakesAComputerOpponent) {
  const TableData data = Read(Golden("init_table_ai.json"));
  ASSERT_TRUE(data.opponent_info);
  EXPECT_TRUE(data.opponent_info->ai);
  EXPECT_EQ(data.opponent_info->ai->iq, 0);  // an empty mark
  EXPECT_EQ(data.GetGameType(), GameType::AI);
  EXPECT_EQ(data.start_id, "20");
  EXPECT_EQ(data.ball_factor, 77);
  EXPECT_EQ(data.remain_time, 0.0f);  // no "remain_time"
}

TEST(TableData, RestoreReadsTheStateAndThePendingStrikeBesideInit) {
  const TableData data = Read(Golden("restore.json"));
  EXPECT_EQ(data.start_id, "20");
  EXPECT_EQ(data.ball_factor, 5);
  EXPECT_EQ(data.remain_time, 12.25f);
  // Must be a fatal check: the reference on the next line dereferences the optional, and it stays
  // valid only as long as data lives.
  ASSERT_TRUE(data.restoreTableData);
  const TableData::RestoreTableData& state = *data.restoreTableData;
  EXPECT_EQ(state.check, 1);
  EXPECT_EQ(state.turn, 7);
  EXPECT_EQ(state.next_player, "3");
  EXPECT_EQ(state.player_phase, Json::parse(R"({"3": 4, "20": 3})"));
  // All six rows are kept in balls as received, while ballsPosition holds just the four that are
  // put back on the table.
  EXPECT_EQ(state.balls.size(), 6u);
  // Ball 2 is marked potted, ball 5 an unmarked zero row; ball 1 lies at the
  // origin with its mark 0 and is restored, and ball 8's row has no mark.
  const std::map<int32_t, Fix64Vec3> expected = {
      {0, RawVec(0, 0, -38654705664)},
      {1, RawVec(0, 0, 0)},
      {3, RawVec(8589934592, 0, 12884901888)},
      {8, RawVec(-4294967296, 0, 21474836481)},
  };
  // The map compares raw fixed-point values exactly. They are built on 4294967296: -38654705664 is
  // -9 times that, and 21474836481 is 5 times it plus one raw unit, which a detour through single
  // precision would lose.
  EXPECT_EQ(state.ballsPosition, expected);
  // The vector comparison depends on order: "20" stands before "3" because the ids sort as text,
  // not as numbers.
  const std::vector<TableData::TableBallType> types = {{"20", 1}, {"3", 2}};
  EXPECT_EQ(state.ball_type, types);
  ASSERT_TRUE(data.strikeData);
  // The shifts need a 64-bit operand, since 1 << 31 and 37 << 30 do not fit a 32-bit int.
  EXPECT_EQ(data.strikeData->cueBallPos, Fix64Vec3(Fix64::FromRaw(int64_t{1} << 31), Fix64::Zero,
                                                   Fix64::FromRaw(-(int64_t{37} << 30))));
  EXPECT_EQ(data.strikeData->timing, 6.2f);
}

// remainTime is the expected value; restore and strike tell whether the optional parts should be
// present after reading.
struct DefaultCase {
  const char* name;
  const char* json;
  float remainTime;
  bool restore;
  bool strike;
};

TEST(TableData, MissingOrEmptyKeysKeepTheDefaults) {
  // A null "remain_time" counts as missing, and an empty object for the restore state or the
  // strike leaves that part unset. One key is enough to make the restore state present, even
  // without "balls".
  const DefaultCase cases[] = {
      {"an empty object", "{}", 0.0f, false, false},
      {"no remain_time", R"({"table_style": "normal"})", 0.0f, false, false},
      {"null remain_time", R"({"remain_time": null})", 0.0f, false, false},
      {"an empty restore state and strike", R"({"restore_status": {}, "strike": {}, "remain_time": 3})", 3.0f, false,
       false},
      {"a restore state without balls", R"({"restore_status": {"turn": 2}})", 0.0f, true, false},
  };
  for (const DefaultCase& c : cases) {
    const TableData data = Read(Json::parse(c.json));
    EXPECT_EQ(data.remain_time, c.remainTime) << c.name;
    EXPECT_EQ(data.restoreTableData.has_value(), c.restore) << c.name;
    EXPECT_EQ(data.strikeData.has_value(), c.strike) << c.name;
    EXPECT_FALSE(data.player_info) << c.name;
    EXPECT_EQ(data.ball_factor, 0) << c.name;
    EXPECT_EQ(data.start_id, "") << c.name;
  }
}

struct BadCase {
  const char* name;
  const char* json;
  const char* reason;
};

// Each reason is the path to the fault followed by what was expected, such as "restore_status:
// balls: [0]: ...", so the nested readers have to prefix their key or index.
TEST(TableData, ReportsBodiesThatCannotBeRead) {
  // All of these are valid JSON, so parsing succeeds and the reader must refuse them. The ball
  // rows bracket the length with three and six entries, while [1, 2, 3, -4] passes that check and
  // fails on the id in fourth place. 4294967296 is 2 to the 32nd, and 1e39 exceeds the largest
  // float, about 3.4e38.
  const BadCase cases[] = {
      {"not an object", R"([1, 2])", "the set-up record is not an object"},
      {"text", R"("init")", "the set-up record is not an object"},
      {"init not an object", R"({"init": 5})", "init: expected an object"},
      {"player not an object", R"({"player_info": "20"})", "player_info: expected an object"},
      {"numeric player id", R"({"player_info": {"velk_id": 20}})", "player_info: velk_id: expected a string"},
      {"seed as text", R"({"ball_factor": "12"})", "ball_factor: expected an integer"},
      {"seed beyond 32 bits", R"({"ball_factor": 4294967296})", "ball_factor: integer out of range"},
      {"restore state not an object", R"({"restore_status": [1]})", "restore_status: expected an object"},
      {"a short ball row", R"({"restore_status": {"balls": [[1, 2, 3]]}})", "restore_status: balls: [0]: a ball row"},
      {"a long ball row", R"({"restore_status": {"balls": [[1, 2, 3, 4, 0, 6]]}})", "restore_status: balls: [0]"},
      {"a ball row of texts", R"({"restore_status": {"balls": [["1", 2, 3, 4]]}})", "restore_status: balls: [0]"},
      {"a negative ball id", R"({"restore_status": {"balls": [[1, 2, 3, -4]]}})", "a ball id"},
      {"a ball type as text", R"({"restore_status": {"ball_type": {"3": "solid"}}})",
       "restore_status: ball_type: 3: expected an integer"},
      {"a malformed strike", R"({"strike": {"cueBallPos": ["1", "2"]}})", "strike: cueBallPos: expected an array"},
      {"remain time as text", R"({"remain_time": "5"})", "remain_time: expected a number"},
      {"remain time beyond a float", R"({"remain_time": 1e39})", "remain_time: not a finite"},
  };
  for (const BadCase& c : cases) {
    TableData data;
    std::string error;
    EXPECT_FALSE(TableData::TryRead(Json::parse(c.json), data, error)) << c.name;
    // Only a part of the message is searched for, so its wording may grow around the reason.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

TEST(TableData, TheReadingConstructorLogsTheBodyAndTheFault) {
  // The capture has to exist before the record is constructed, as the messages are logged during
  // construction.
  EngineTest::LogCapture log;
  const TableData data(Json::parse(R"({"ball_factor": "12", "start_id": "3"})"));
  EXPECT_TRUE(log.Contains(R"({"ball_factor":"12","start_id":"3"})"));
  EXPECT_TRUE(log.Contains("ball_factor: expected an integer"));
  // The refused text "12" leaves the seed at its default.
  EXPECT_EQ(data.ball_factor, 0);
}

}  // namespace
