// The table check: ball rows in id order with potted balls as zero rows and a
// ball at the origin keeping its row, the checksum over the balls on the
// table, the player phases in id order (and left out for ids that are not
// numbers, in both games), the next player, and the body against golden.

#include "tableplay/messages/TableCheckMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GoldenJson.h"
#include "engine/RuntimeFixture.h"
#include "poolphysics/Ball.h"

namespace {

using Engine::Json;
using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using MessagesTest::Golden;
using MessagesTest::Text;
using Orvane::PoolControl::TableCheck;
using Orvane::PoolControl::TableCheckMessage;
using Orvane::PoolPhysics::Ball;
using Phase8 = Orvane::Rules::Pool8BallPlayerPhase;
using Phase9 = Orvane::Rules::Pool9BallPlayerPhase;

// Takes raw units, of which 4294967296 (2^32) make 1.0, so that tests can set single low bits.
Fix64Vec3 RawVec(int64_t x, int64_t y, int64_t z) {
  return Fix64Vec3(Fix64::FromRaw(x), Fix64::FromRaw(y), Fix64::FromRaw(z));
}

// Balls in play, listed out of id order as the rules may hold them.
class Table {
 public:
  // Each ball is allocated on its own, so the pointer in the list stays valid when the owning
  // vector grows. Balls enter the list in the order of the calls, not by id.
  Ball* Add(int id, const Fix64Vec3& position, bool potted = false) {
    auto ball = std::make_unique<Ball>();
    ball->SetBallID(id);
    ball->SetPosition(position);
    // The ball keeps the position it was given, so a potted ball can lie off the origin and show
    // that its position is ignored.
    if (potted) ball->Potted(true);
    list.Add(ball.get());
    owned.push_back(std::move(ball));
    return owned.back().get();
  }

  TableCheck::BallList list;

 private:
  // The list holds plain pointers only; this keeps the balls alive while a test uses them.
  std::vector<std::unique_ptr<Ball>> owned;
};

// The table of check.json: the cue ball on its spot, ball 1 at the origin,
// balls 2 and 5 potted, balls 3 and 8 on the cloth (8 one raw unit off a
// whole z), so that the checksum of the whole raw sum is 1.
void LayGoldenTable(Table& table) {
  // In wholes of 2^32, x + z gives 4 for ball 8 plus one raw unit, -9 for the cue ball, 5 for ball
  // 3 and 0 for ball 1. The wholes cancel and the sum is 1.
  table.Add(8, RawVec(-4294967296, 0, 21474836481));
  // Would add 77 to the checksum if potted balls were counted; ball 2 would add 579.
  table.Add(5, RawVec(0, 0, 77), true);
  table.Add(0, RawVec(0, 0, -38654705664));
  table.Add(3, RawVec(8589934592, 0, 12884901888));
  table.Add(2, RawVec(123, 0, 456), true);
  table.Add(1, RawVec(0, 0, 0));
}

TEST(TableCheck, TheBodyOfATurnEndMatchesGolden) {
  Table table;
  LayGoldenTable(table);
  int sorts = 0;
  // Counts the sorts made by SetBallPosition. It sorts the caller's own list, once, and so leaves
  // it in id order, as the loop below confirms.
  table.list.EventOnSort.Add(nullptr, [&](TableCheck::BallList&) { ++sorts; });
  TableCheck check;
  check.turn = 7;
  check.SetBallPosition(table.list);
  // Phases and ids are given in slot order, local first. The body lists them by id, so "3" comes
  // before "20".
  check.SetPlayerPhase({Phase8::SelectSolid, Phase8::SelectStripe}, "20", "3");
  check.next_player = TableCheck::NextPlayer(0, true, "20", "3");
  EXPECT_EQ(Text(check.GetParse()), Text(Golden("check.json")));
  EXPECT_EQ(sorts, 1);
  std::vector<int> order;
  for (Ball* ball : table.list) order.push_back(ball->BallID());
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 5, 8}));
  const TableCheckMessage message(check);
  EXPECT_EQ(message.SysName(), "game");
  EXPECT_EQ(message.Cmd(), "check");
  EXPECT_EQ(Text(message.Body()), Text(Golden("check.json")));
}

// The winner also stays the next player, because the turn is not switched. The potted ball 8 still
// gets a row.
TEST(TableCheck, TheCheckAtGameOverCarriesTheWinner) {
  Table table;
  table.Add(8, RawVec(0, 0, 0), true);
  table.Add(0, RawVec(0, 0, -38654705664));
  TableCheck check;
  check.turn = 12;
  check.SetBallPosition(table.list);
  check.SetPlayerPhase({Phase8::MatchPoint, Phase8::Break}, "20", "3");
  check.next_player = TableCheck::NextPlayer(0, false, "20", "3");
  check.SetWinner("20");
  EXPECT_EQ(Text(check.GetParse()), Text(Golden("check_game_over.json")));
}

// The positions are split by whether the ball is potted; the test numbers them itself.
struct SumCase {
  const char* name;
  std::vector<Fix64Vec3> onTable;
  std::vector<Fix64Vec3> potted;
  int32_t check;
};

TEST(TableCheck, TheChecksumKeepsTheLow32BitsOfTheRawSumOverTheBallsOnTheTable) {
  const int64_t whole = int64_t{1} << 32;
  // The sum wraps at 64 bits and is then cut to 32. 3 wholes + 0x7FFFFFFF - 1 whole leaves two
  // wholes, which vanish, and 0x7FFFFFFF. INT64_MAX + 2 + 1 wraps to INT64_MIN + 2, whose low 32
  // bits are 2.
  const SumCase cases[] = {
      {"no ball", {}, {}, 0},
      {"x + z, y left out", {RawVec(5, 1000, 7)}, {}, 12},
      {"potted balls left out", {RawVec(5, 0, 7)}, {RawVec(100, 0, 100), RawVec(9, 9, 9)}, 12},
      {"a ball at the origin adds nothing", {RawVec(0, 0, 0), RawVec(-3, 0, 1)}, {}, -2},
      {"only the fraction bits survive", {RawVec(3 * whole + 0x7FFFFFFF, 0, -whole)}, {}, 0x7FFFFFFF},
      {"bit 31 makes it negative", {RawVec(0x80000000, 0, 0)}, {}, INT32_MIN},
      {"the sum wraps at 64 bits", {RawVec(INT64_MAX, 0, 2), RawVec(0, 0, 1)}, {}, 2},
  };
  for (const SumCase& c : cases) {
    Table table;
    int id = 0;
    for (const Fix64Vec3& p : c.onTable) table.Add(id++, p);
    // Goes on counting from the first loop, so no two balls share an id.
    for (const Fix64Vec3& p : c.potted) table.Add(id++, p, true);
    TableCheck check;
    check.SetBallPosition(table.list);
    EXPECT_EQ(check.check, c.check) << c.name;
  }
}

TEST(TableCheck, ABallAtTheOriginKeepsItsRowAndReadsBackAsInPlay) {
  Table table;
  table.Add(4, RawVec(0, 0, 0));
  table.Add(6, RawVec(0, 0, 0), true);
  TableCheck check;
  check.SetBallPosition(table.list);
  // A row is x, y, z, ball id and a potted flag. Both balls have zeros for a position, so only the
  // flag tells the ball in play from the potted one.
  const std::vector<TableCheck::BallRow> rows = {{0, 0, 0, 4, 0}, {0, 0, 0, 6, 1}};
  EXPECT_EQ(check.balls, rows);
  // A restore built from these rows has ball 4 and not ball 6.
  Json restore = Json::object();
  // Puts the rows under the key that a restore is read from, so writer and reader are checked
  // against each other.
  restore["restore_status"] = Json::object({{"balls", Engine::JsonValue::Write(check.balls)}});
  Orvane::PoolControl::TableData data;
  std::string error;
  ASSERT_TRUE(Orvane::PoolControl::TableData::TryRead(restore, data, error)) << error;
  ASSERT_TRUE(data.restoreTableData);
  EXPECT_EQ(data.restoreTableData->ballsPosition.size(), 1u);
  EXPECT_EQ(data.restoreTableData->ballsPosition.count(4), 1u);
}

struct PhaseCase {
  const char* name;
  const char* local;
  const char* opponent;
  const char* phases;  // JSON text
  bool logged;
};

// Ids are ordered as numbers: as texts "20" would come before "3". If either id is not wholly a
// number that fits in 64 bits, the phases become null and a message is logged; "20 " fails for its
// trailing space.
TEST(TableCheck, PlayerPhasesListTheSmallerIdFirstOrAreLeftOut) {
  const PhaseCase cases[] = {
      {"ids 20 and 3", "20", "3", R"({"3":1,"20":3})", false},
      {"ids 3 and 20", "3", "20", R"({"3":3,"20":1})", false},
      {"negative id", "-5", "2", R"({"-5":3,"2":1})", false},
      {"text id", "ann", "3", "null", true},
      {"empty id", "20", "", "null", true},
      {"id with a space", "20 ", "3", "null", true},
      {"id beyond 64 bits", "99999999999999999999", "3", "null", true},
  };
  for (const PhaseCase& c : cases) {
    {
      // A capture for each game, so that a message logged by the 8-ball check cannot satisfy the
      // 9-ball one.
      EngineTest::LogCapture log;
      TableCheck check;
      check.SetPlayerPhase({Phase8::SelectSolid, Phase8::Break}, c.local, c.opponent);
      // The dump keeps the key order, so this checks the order of the ids as well as the phase
      // numbers.
      EXPECT_EQ(check.playerPhase.dump(), c.phases) << "8-ball " << c.name;
      EXPECT_EQ(log.Contains("[TableCheck] player ids are not numbers"), c.logged) << "8-ball " << c.name;
    }
    {
      EngineTest::LogCapture log;
      TableCheck check;
      check.SetPlayerPhase({Phase9::Play, Phase9::Break}, c.local, c.opponent);
      EXPECT_EQ(check.playerPhase.dump(), c.phases) << "9-ball " << c.name;
      EXPECT_EQ(log.Contains("[TableCheck] player ids are not numbers"), c.logged) << "9-ball " << c.name;
      // The 9-ball check still has a body to send, with null phases.
      EXPECT_TRUE(check.GetParse().contains("player_phase")) << c.name;
    }
  }
}

// Slot 0 is the local player "20" and slot 1 the opponent "3"; the flag hands the turn to the
// other one.
TEST(TableCheck, TheNextPlayerFollowsTheSlotAndTheSwitch) {
  EXPECT_EQ(TableCheck::NextPlayer(0, false, "20", "3"), "20");
  EXPECT_EQ(TableCheck::NextPlayer(0, true, "20", "3"), "3");
  EXPECT_EQ(TableCheck::NextPlayer(1, false, "20", "3"), "3");
  EXPECT_EQ(TableCheck::NextPlayer(1, true, "20", "3"), "20");
}

TEST(TableCheck, AReceivedCheckReadsBackWhatWasSent) {
  TableCheck read;
  std::string error;
  ASSERT_TRUE(TableCheck::TryRead(Golden("check_game_over.json"), read, error)) << error;
  EXPECT_EQ(read.turn, 12);
  // Only the cue ball is on the table. Its z is -9 wholes of 2^32, whose low 32 bits are all zero.
  EXPECT_EQ(read.check, 0);
  EXPECT_EQ(read.next_player, "20");
  EXPECT_EQ(read.balls.size(), 2u);
  EXPECT_EQ(read.end_data, Json::parse(R"({"winner": "20"})"));
  // Writing the check again must give the same text, so nothing is lost or reordered in reading.
  EXPECT_EQ(Text(read.GetParse()), Text(Golden("check_game_over.json")));
}

struct BadCase {
  const char* name;
  const char* json;
  const char* reason;
};

TEST(TableCheck, ReportsBodiesThatCannotBeRead) {
  // Each object holds only the key at fault. 4294967296 is 2^32, one more than 32 bits can hold
  // even without a sign. The row of three lacks the ball id and the potted flag.
  const BadCase cases[] = {
      {"not an object", "[]", "the check is not an object"},
      {"turn as text", R"({"turn": "7"})", "turn: expected an integer"},
      {"checksum beyond 32 bits", R"({"check": 4294967296})", "check: integer out of range"},
      {"ball rows not an array", R"({"balls": {}})", "balls: expected an array"},
      {"a ball row of three", R"({"balls": [[0, 0, 0]]})", "balls: [0]: a ball row"},
      {"ball types not an object", R"({"ball_type": []})", "ball_type: expected an object"},
      {"phases as text", R"({"player_phase": "3"})", "player_phase: expected an object"},
  };
  for (const BadCase& c : cases) {
    TableCheck read;
    std::string error;
    EXPECT_FALSE(TableCheck::TryRead(Json::parse(c.json), read, error)) << c.name;
    // Looks for a part of the error, so the reader may add more detail around it.
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

}  // namespace
