// The local servers' tables: seating two players per table, the socket
// requests' answers, and the HTTP commands' rows and addresses.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platformserver/TableCommands.h"
#include "platformserver/TableStore.h"

namespace {

using PlatformServer::TableCommands;
using PlatformServer::TableStore;
using Json = TableStore::Json;

// Ids are texts counted from 1 across all types. Player a opens table 1 and b fills it, so c opens
// table 2. Player d wants another type and opens table 3, although table 2 still has a free seat.
TEST(TableStoreTest, AnySeatsTheSecondPlayerThenOpensANewTable) {
  TableStore tables;
  // The result is held by value, so it shows the table as it was at this call; b, seated later,
  // does not appear in it.
  const TableStore::Table first = tables.Any("8ball", "a");
  const TableStore::Table second = tables.Any("8ball", "b");
  const TableStore::Table third = tables.Any("8ball", "c");
  const TableStore::Table other = tables.Any("9ball", "d");
  EXPECT_EQ(first.id, "1");
  EXPECT_EQ(second.id, "1");
  EXPECT_EQ(second.players, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(third.id, "2");
  EXPECT_EQ(other.id, "3");
  // Table 1 is full by now, so the player's own seat must be looked up before a search for an open
  // table.
  EXPECT_EQ(tables.Any("8ball", "a").id, "1") << "a seated player gets the table it sits at";
  EXPECT_EQ(tables.Count(), 3u);
}

// The number of players is compared for seated and full results only; the unknown ids have no
// table to count and carry 0.
struct JoinCase {
  const char* name;
  const char* id;
  const char* player;
  TableStore::Seat seat;
  std::size_t players;
};

// Table 1 holds a and b; table 2 holds c.
const JoinCase kJoinCases[] = {
    {"OpenTable", "2", "d", TableStore::Seat::Seated, 2},
    {"FullTable", "1", "d", TableStore::Seat::Full, 2},
    {"SeatedPlayerOfAFullTable", "1", "a", TableStore::Seat::Seated, 2},
    {"UnknownId", "7", "d", TableStore::Seat::Unknown, 0},
    {"EmptyId", "", "d", TableStore::Seat::Unknown, 0},
};

class TableStoreJoinTest : public ::testing::TestWithParam<JoinCase> {};

// Each case builds its own store, because a successful join changes the tables.
TEST_P(TableStoreJoinTest, Seats) {
  const JoinCase& c = GetParam();
  TableStore tables;
  tables.New("8ball", "a");
  tables.Join("1", "b");
  tables.New("8ball", "c");
  TableStore::Table joined;
  // The third argument receives the joined table. Joining a full table one already sits at counts
  // as Seated and adds no second entry, so the count stays 2.
  EXPECT_EQ(tables.Join(c.id, c.player, &joined), c.seat);
  if (c.seat == TableStore::Seat::Seated) {
    EXPECT_EQ(joined.players.size(), c.players);
  }
  if (c.seat == TableStore::Seat::Full) {
    // After a refusal the table is read from the store itself, to show that d was not added to it.
    EXPECT_EQ(tables.Find(c.id)->players.size(), c.players);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TableStoreJoinTest, ::testing::ValuesIn(kJoinCases),
                         [](const auto& p) { return std::string(p.param.name); });

// A default Json() is null and stands for a request that carries no data.
struct SocketCase {
  const char* name;
  const char* cmd;
  Json data;
  int status;
};

// Loosely typed requests are accepted where they can be: a numeric type still opens a table, and
// the number 1 finds the table with the id "1". A join without data has no id and ends as unknown.
const SocketCase kSocketCases[] = {
    {"AnyOfAType", "any", Json{{"type", "8ball"}}, 0},
    {"AnyWithoutType", "any", Json(), 0},
    {"NewTable", "new", Json{{"type", 7}}, 0},
    {"JoinOpen", "join", Json{{"id", "1"}}, 0},
    {"JoinFull", "join", Json{{"id", "2"}}, TableCommands::kStatusFull},
    {"JoinUnknown", "join", Json{{"id", "99"}}, TableCommands::kStatusUnknown},
    {"JoinIdAsNumber", "join", Json{{"id", 1}}, 0},
    {"JoinWithoutData", "join", Json(), TableCommands::kStatusUnknown},
};

class TableSocketCommandTest : public ::testing::TestWithParam<SocketCase> {};

TEST_P(TableSocketCommandTest, Answers) {
  const SocketCase& c = GetParam();
  TableStore tables;
  // Table 1 holds x and has a free seat; table 2 holds y and z and is full. The player "me" sits
  // nowhere yet.
  tables.New("8ball", "x");
  tables.New("8ball", "y");
  tables.Join("2", "z");
  const std::optional<Json> answer = TableCommands::Socket(tables, c.cmd, c.data, "me");
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ((*answer)["status"], c.status);
  if (c.status == 0) {
    // The id goes out as text even when the request gave it as a number.
    EXPECT_TRUE((*answer)["id"].is_string());
    EXPECT_NE(std::find((*answer)["players"].begin(), (*answer)["players"].end(), Json("me")),
              (*answer)["players"].end());
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TableSocketCommandTest, ::testing::ValuesIn(kSocketCases),
                         [](const auto& p) { return std::string(p.param.name); });

// An empty optional says that the command does not belong to this set, which differs from an
// answer with an error status. The caller can tell the two apart.
TEST(TableCommandsTest, OtherCommandsAreNotTableCommands) {
  TableStore tables;
  EXPECT_FALSE(TableCommands::Socket(tables, "alive", Json(), "me").has_value());
  EXPECT_FALSE(TableCommands::Http(tables, "leave", Json()).has_value());
}

TEST(TableCommandsTest, ConnectGivesTheAddressesThatAreThere) {
  TableStore tables;
  EXPECT_EQ(*TableCommands::Http(tables, "connect", Json()), (Json{{"status", 1}, {"msg", "no table server"}}));
  // The three addresses come back as url, wsurl and surl, in this order. An empty one leaves its
  // key out of the answer instead of sending an empty text.
  tables.SetAddresses({"127.0.0.1:7001", {}, {}});
  EXPECT_EQ(*TableCommands::Http(tables, "connect", Json()), (Json{{"status", 0}, {"url", "127.0.0.1:7001"}}));
  tables.SetAddresses({"127.0.0.1:7001", "127.0.0.1:7080", "127.0.0.1:7443"});
  EXPECT_EQ(*TableCommands::Http(tables, "connect", Json{{"type", "8ball"}}),
            (Json{{"status", 0}, {"url", "127.0.0.1:7001"}, {"wsurl", "127.0.0.1:7080"}, {"surl", "127.0.0.1:7443"}}));
}

TEST(TableCommandsTest, TableGivesAKnownTableAndRefusesAnUnknownOne) {
  TableStore tables;
  tables.SetAddresses({"127.0.0.1:7001", {}, {}});
  tables.New("8ball", "a");
  EXPECT_EQ(*TableCommands::Http(tables, "table", Json{{"id", "1"}}),
            (Json{{"status", 0}, {"url", "127.0.0.1:7001"}, {"id", "1"}, {"type", "8ball"}, {"players", {"a"}}}));
  // Only table 1 exists, so the id "2" is unknown.
  EXPECT_EQ((*TableCommands::Http(tables, "table", Json{{"id", "2"}}))["status"], TableCommands::kStatusUnknown);
  // The data is a bare text, not an object with an id; it must be refused as unknown and must not
  // throw.
  EXPECT_EQ((*TableCommands::Http(tables, "table", Json("1")))["status"], TableCommands::kStatusUnknown);
}

// The ids are expected in exactly this order, so a case checks the sorting as well as the choice
// of tables.
struct PageCase {
  const char* name;
  Json data;
  std::vector<std::string> ids;
};

// Tables 1..5 of "8ball" (3 full), 6 of "9ball".
const PageCase kPageCases[] = {
    {"FirstPage", Json{{"type", "8ball"}, {"limit", 2}, {"page", 1}}, {"1", "2"}},
    {"SecondPageSkipsTheFullTable", Json{{"type", "8ball"}, {"limit", 2}, {"page", 2}}, {"4", "5"}},
    {"PagePastTheEnd", Json{{"type", "8ball"}, {"limit", 2}, {"page", 3}}, {}},
    {"EveryType", Json{{"limit", 10}, {"page", 1}}, {"1", "2", "4", "5", "6"}},
    {"DefaultsForBadValues", Json{{"type", "8ball"}, {"limit", "x"}, {"page", -3}}, {"1", "2", "4", "5"}},
    {"HugePage", Json{{"limit", 1000}, {"page", 2147483647}}, {}},
    {"NotAnObject", Json::array(), {"1", "2", "4", "5", "6"}},
};

class TableListCommandTest : public ::testing::TestWithParam<PageCase> {};

// Full tables are left out before the pages are cut. The open "8ball" tables are 1, 2, 4 and 5, so
// with a limit of 2 page 1 holds 1 and 2, page 2 holds 4 and 5, and page 3 is empty. The huge page
// times a limit of 1000 exceeds 32 bits and must still give an empty page, not wrap round to a
// real one.
TEST_P(TableListCommandTest, PagesTheOpenTables) {
  const PageCase& c = GetParam();
  TableStore tables;
  tables.SetAddresses({"127.0.0.1:7001", {}, {}});
  // Every table gets a different player, since a player who is already seated could be given the
  // old table. Joining q then fills table 3, and r opens table 6.
  for (int i = 0; i < 5; ++i) tables.New("8ball", "p" + std::to_string(i));
  tables.Join("3", "q");
  tables.New("9ball", "r");
  const Json answer = *TableCommands::Http(tables, "tables", c.data);
  ASSERT_EQ(answer["status"], 0);
  std::vector<std::string> ids;
  for (const Json& row : answer["tables"]) {
    const std::string url = row[0];
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix. What follows the slash is the table's id.
    ASSERT_EQ(url.rfind("127.0.0.1:7001/", 0), 0u);
    ids.push_back(url.substr(std::string("127.0.0.1:7001/").size()));
    EXPECT_EQ(row[1], 1);
    // Rows stay at two columns here because no WebSocket address is set.
    EXPECT_EQ(row.size(), 2u);
  }
  EXPECT_EQ(ids, c.ids);
}

INSTANTIATE_TEST_SUITE_P(Cases, TableListCommandTest, ::testing::ValuesIn(kPageCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(TableCommandsTest, RowsCarryTheWebSocketAddressesWhereTheClientReadsThem) {
  TableStore tables;
  tables.SetAddresses({"127.0.0.1:7001", "127.0.0.1:7080", "127.0.0.1:7443"});
  tables.New("8ball", "a");
  const Json answer = *TableCommands::Http(tables, "tables", Json{{"limit", 5}, {"page", 1}});
  // With all addresses set a row has six columns: the third address stands at index 2 and the
  // second at index 5, with empty texts between to keep the positions. Only the first address
  // carries the table's id.
  EXPECT_EQ(answer["tables"], (Json{{"127.0.0.1:7001/1", 1, "127.0.0.1:7443", "", "", "127.0.0.1:7080"}}));
}

TEST(TableCommandsTest, ScriptChangesTheAnswer) {
  TableStore tables;
  tables.SetAddresses({"127.0.0.1:7001", {}, {}});
  // Returning nullopt leaves a command's normal answer as it is.
  tables.SetScript([](const std::string& cmd, const Json&) -> std::optional<TableStore::Scripted> {
    if (cmd != "connect") return std::nullopt;
    TableStore::Scripted scripted;
    // The normal answer holds status 0 and a url. The set fields replace the status with 3 and add
    // msg, and erase takes the url away, so only the two scripted fields remain.
    scripted.set = Json{{"status", 3}, {"msg", "later"}};
    scripted.erase = {"url"};
    return scripted;
  });
  EXPECT_EQ(*TableCommands::Http(tables, "connect", Json()), (Json{{"status", 3}, {"msg", "later"}}));
  EXPECT_EQ((*TableCommands::Http(tables, "tables", Json()))["status"], 0);
}

}  // namespace
