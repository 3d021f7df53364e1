// Table discovery and joining against the in-process local servers: the
// HTTP server answers the table commands, the socket server seats the
// players, both on one TableStore.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../HttpClientFixture.h"
#include "platformserver/SocketServer.h"
#include "platformserver/TableCommands.h"
#include "platformserver/TableStore.h"
#include "sdk/VelkException.h"
#include "sdk/socket/VelkSocketClient.h"

namespace {

using Velk::VelkSocketClient;
using Json = Velk::Wire::Json;
using PlatformServer::TableStore;

// One call of a connect-info or table-info callback. The tag names the call that registered it, so
// a test with several calls in flight can tell which callback ran.
struct Info {
  std::string tag;
  int32_t status = 0;
  std::string ip;
  int32_t port = 0;
  std::string msg;
  bool secure = false;
  Json json;
};

// One call of a fast-join callback. Only whether a client was handed over is kept, not the pointer
// itself, so a record can be checked whatever has happened to the client since.
struct Joined {
  bool withClient = false;
  Json json;
};

// Runs both servers on the one tables_ store: a table made directly in the store, through HTTP or
// through the socket is seen by all three. The Record helpers append to infos_ and joins_ as
// callbacks run, so the order in those vectors is the order of arrival.
class TableDiscoveryTest : public SdkTest::HttpClientFixture {
 protected:
  // The base fixture goes first because server_ and accounts_ are its members and are dereferenced
  // here.
  void SetUp() override {
    SdkTest::HttpClientFixture::SetUp();
    PlatformServer::TableCommands::Install(*server_, tables_);
    socket_ = std::make_unique<PlatformServer::SocketServer>(*accounts_, PlatformServer::SocketServer::Options{});
    socket_->SetTables(&tables_);
    // Port 0 lets the system pick a free port. Start returns the one chosen, so the address that
    // the store hands out can only be set after this call.
    const uint16_t port = socket_->Start("127.0.0.1", 0);
    socketAddress_ = "127.0.0.1:" + std::to_string(port);
    tables_.SetAddresses({socketAddress_, {}, {}});
  }
  // Reverse order of SetUp: the clients go while the socket server and the base fixture's client_
  // they refer to still exist, and the socket server stops before the base fixture takes down what
  // it uses.
  void TearDown() override {
    clients_.clear();
    socket_->Stop();
    SdkTest::HttpClientFixture::TearDown();
  }

  // Returns a reference that stays valid until TearDown. The client lives behind a unique_ptr, so
  // a later MakeClient that makes clients_ grow does not move it.
  VelkSocketClient& MakeClient(bool isWebSocket = false, std::map<std::string, std::string> ipMap = {}) {
    // client_ belongs to the base fixture, so the shared_ptr gets a deleter that does nothing.
    // Without it the last release would delete a member object.
    std::shared_ptr<Velk::VelkClient> identity(&client_, [](Velk::VelkClient*) {});
    clients_.push_back(std::make_unique<VelkSocketClient>(identity, 1024, 3000, 0, isWebSocket, 3000,
                                                          Lib::SocketProtocalVersion::ver2, std::move(ipMap), false,
                                                          false, 10));
    return *clients_.back();
  }

  // The tag is captured by value because the callback runs in a later frame, when the caller's
  // argument is gone.
  VelkSocketClient::CallBackSocketConnectInfo RecordInfo(const std::string& tag) {
    return [this, tag](VelkSocketClient*, const Json& json, int32_t status, const std::string& ip, int32_t port,
                       const std::string& msg, bool secure) {
      infos_.push_back({tag, status, ip, port, msg, secure, json});
    };
  }
  // A null client is how a failed join is reported, so it is stored as withClient false together
  // with the Json that came with it.
  VelkSocketClient::CallBackSocketData RecordJoin() {
    return [this](VelkSocketClient* client, const Json& json) { joins_.push_back({client != nullptr, json}); };
  }

  TableStore tables_;
  std::unique_ptr<PlatformServer::SocketServer> socket_;
  std::string socketAddress_;
  std::vector<std::unique_ptr<VelkSocketClient>> clients_;
  std::vector<Info> infos_;
  std::vector<Joined> joins_;
  // Counts the calls of the close callback in those fast-join tests that pass a counting lambda.
  int closes_ = 0;
};

// The connect-info command of the type "slow" is answered late, so that the
// second call's reply comes first.
TEST_F(TableDiscoveryTest, ConnectInfoRepliesInReverseOrderReachTheirOwnCallbacks) {
  // Table commands need the platform token that logging in gives. Without it they throw, as
  // CommandsWithoutPlatformTokenRaiseAndKeepNothing shows.
  LogIn();
  tables_.SetScript([](const std::string& cmd, const Json& data) -> std::optional<TableStore::Scripted> {
    // Returning nothing leaves a command to the store's usual answer, so only connect is scripted
    // here.
    if (cmd != "connect") return std::nullopt;
    TableStore::Scripted scripted;
    if (Velk::Wire::MemberText(data, "type") == "slow") {
      scripted.delayMilliseconds = 400;
      scripted.set = Json{{"url", "slow.test:1111"}};
    } else {
      scripted.set = Json{{"url", "fast.test:2222"}};
    }
    return scripted;
  });
  VelkSocketClient& client = MakeClient();
  client.getConnectInfo(RecordInfo("first"), std::string("slow"));
  client.getConnectInfo(RecordInfo("second"), std::string("fast"));
  // No frame has been pumped since the two calls, so neither reply can have been handed out yet
  // and both commands still count as pending.
  EXPECT_EQ(client.PendingTableCommands(), 2u);
  ASSERT_TRUE(PumpUntil([&] { return infos_.size() == 2; }));
  // The extra frames give a wrongly repeated callback the chance to show up before the count is
  // checked again.
  PumpFrames(10);
  ASSERT_EQ(infos_.size(), 2u);
  // The fast reply arrives first. Were replies paired with callbacks in sending order, the entry
  // tagged "first" would carry fast.test, so tag and address are checked together.
  EXPECT_EQ(infos_[0].tag, "second");
  EXPECT_EQ(infos_[0].ip, "fast.test");
  EXPECT_EQ(infos_[0].port, 2222);
  EXPECT_EQ(infos_[1].tag, "first");
  EXPECT_EQ(infos_[1].ip, "slow.test");
  EXPECT_EQ(infos_[1].port, 1111);
  EXPECT_EQ(client.PendingTableCommands(), 0u);
}

TEST_F(TableDiscoveryTest, ConnectInfoGivesTheSocketServerAddress) {
  LogIn();
  MakeClient().getConnectInfo(RecordInfo("c"), std::string("8ball"), Json{{"room", 1}});
  ASSERT_TRUE(PumpUntil([&] { return infos_.size() == 1; }));
  EXPECT_EQ(infos_[0].status, 0);
  // The client splits the address into host and port. Joining them again must give back the text
  // that SetUp put into the store.
  EXPECT_EQ(infos_[0].ip + ":" + std::to_string(infos_[0].port), socketAddress_);
  EXPECT_FALSE(infos_[0].secure);
  // Logging in made requests of its own, so the connect command is looked up as the last one
  // received.
  const auto request = server_->ReceivedRequests().back().request;
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ((*request)["cmd_id"], "table");
  EXPECT_EQ((*request)["cmd_name"], "connect");
  // The optional Json argument travels as exdata beside the type, not merged into cmd_data.
  EXPECT_EQ((*request)["cmd_data"], (Json{{"type", "8ball"}, {"exdata", {{"room", 1}}}}));
}

// Scripted replies: a chosen status and message, malformed addresses, an
// HTTP failure; each reaches the callback once with its code.
struct ScriptCase {
  // Becomes the last part of the test's name, so it must be unique in the table and made of
  // letters, digits or underscores.
  const char* name;
  const char* cmd;  // "connect" or "table"
  // Members laid over the usual reply. The others stay, which is why a case that sets only surl
  // still has a readable url and fails on the surl alone.
  Json set;
  int32_t status;
  const char* msg;
};

// TableDiscoveryTest is already a gtest fixture, so the parameter comes through
// WithParamInterface. TestWithParam would add a second Test base.
class TableDiscoveryScriptTest : public TableDiscoveryTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(TableDiscoveryScriptTest, AnswersOnceWithTheCode) {
  const ScriptCase& c = GetParam();
  LogIn();
  const Json set = c.set;
  // The script ignores the command's name. That is enough because each case sends a single table
  // command.
  tables_.SetScript([set](const std::string&, const Json&) -> std::optional<TableStore::Scripted> {
    TableStore::Scripted scripted;
    scripted.set = set;
    return scripted;
  });
  // The table command asks for this id, so the table must exist before the call. The connect cases
  // make it too but do not use it.
  const std::string id = tables_.New("8ball", "2002").id;
  VelkSocketClient& client = MakeClient();
  if (std::string(c.cmd) == "connect") {
    client.getConnectInfo(RecordInfo("c"), std::string("8ball"));
  } else {
    client.getTableInfo(RecordInfo("t"), id);
  }
  PumpUntilAnswered(1);
  ASSERT_EQ(infos_.size(), 1u);
  EXPECT_EQ(infos_[0].status, c.status);
  EXPECT_EQ(infos_[0].msg, c.msg);
}

// Positive codes are the server's own status passed on with its message. Malformed addresses get a
// code for each member: -2 for url, -3 for surl, -4 for wsurl. ":80" counts as malformed because
// nothing stands before the colon. "host.test:port" does split, but "port" is no number, so
// reading raises, and the callback gets -1 with the exception's text.
const ScriptCase kScriptCases[] = {
    {"ConnectStatusAndMessage", "connect", Json{{"status", 5}, {"msg", "maintenance"}}, 5, "maintenance"},
    {"ConnectUrlMalformed", "connect", Json{{"url", "no-port-here"}}, -2, "url parse error"},
    {"ConnectSurlMalformed", "connect", Json{{"surl", "nocolon"}}, -3, "surl parse error"},
    {"TableWsurlMalformed", "table", Json{{"wsurl", ":80"}}, -4, "wsurl parse error"},
    {"TableStatusAndMessage", "table", Json{{"status", 9}, {"msg", "closed"}}, 9, "closed"},
    {"TablePortUnreadable", "table", Json{{"url", "host.test:port"}}, -1,
     "port \"port\" does not parse"},
};

INSTANTIATE_TEST_SUITE_P(Cases, TableDiscoveryScriptTest, ::testing::ValuesIn(kScriptCases),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TableDiscoveryTest, UnreadableReplyIsReportedThroughTheErrorPath) {
  LogIn();
  tables_.SetScript([](const std::string&, const Json&) -> std::optional<TableStore::Scripted> {
    TableStore::Scripted scripted;
    // A reply without url cannot be read and raises inside the client. The exception must not be
    // lost: the callback still runs, with -1 and the text, and the log names the source.
    scripted.erase = {"url"};
    return scripted;
  });
  MakeClient().getConnectInfo(RecordInfo("c"), std::string("8ball"));
  PumpUntilAnswered(1);
  ASSERT_EQ(infos_.size(), 1u);
  EXPECT_EQ(infos_[0].status, -1);
  EXPECT_FALSE(infos_[0].msg.empty());
  EXPECT_TRUE(log_.Contains("VelkSocketClient.onConnectInfo"));
}

TEST_F(TableDiscoveryTest, PlatformFailureStatusIsPassedOn) {
  LogIn();
  // Pushed after LogIn so that the login's own requests are answered normally and the empty body
  // meets the connect command.
  server_->PushScript({PlatformServer::HttpServer::Script::Kind::EmptyBody});
  MakeClient().getConnectInfo(RecordInfo("c"), std::string("8ball"));
  PumpUntilAnswered(1);
  ASSERT_EQ(infos_.size(), 1u);
  EXPECT_EQ(infos_[0].status, static_cast<int32_t>(ResultStatus::InvalidToken));
  EXPECT_EQ(infos_[0].ip, "");
}

TEST_F(TableDiscoveryTest, CommandsWithoutPlatformTokenRaiseAndKeepNothing) {
  // Only the key is fetched and nobody logs in, so the client has no token when the three commands
  // are called.
  FetchKey();
  VelkSocketClient& client = MakeClient();
  EXPECT_THROW(client.getConnectInfo(RecordInfo("c")), std::runtime_error);
  // This call raises although it has no callback either, so a null callback does not hide the
  // missing token.
  EXPECT_THROW(client.getTablesList(nullptr, 10, 1), std::runtime_error);
  EXPECT_THROW(client.getTableInfo(RecordInfo("t"), "1"), std::runtime_error);
  // The exception leaves no entry behind. A leftover one would wait for a reply to a command that
  // was never sent.
  EXPECT_EQ(client.PendingTableCommands(), 0u);
  EXPECT_TRUE(server_->ReceivedRequests().size() == 1u);  // the key only
}

TEST_F(TableDiscoveryTest, CommandWithoutCallbackSendsNothing) {
  LogIn();
  // The login already made requests, so the check compares with the count before the call instead
  // of with zero.
  const std::size_t before = server_->ReceivedRequests().size();
  MakeClient().getConnectInfo(nullptr, std::string("8ball"));
  PumpFrames(20);
  EXPECT_EQ(server_->ReceivedRequests().size(), before);
}

TEST_F(TableDiscoveryTest, TablesListPagesTheOpenTables) {
  LogIn();
  // On an empty store the five tables get the ids "1" to "5", each with one player seated.
  for (int i = 0; i < 5; ++i) tables_.New("8ball", "p" + std::to_string(i));
  // A table of another type. If the type filter failed, it would turn up as a second row on the
  // third page.
  tables_.New("9ball", "q");
  std::vector<std::vector<Velk::TableInfo>> pages;
  VelkSocketClient& client = MakeClient();
  const auto record = [&](VelkSocketClient*, const Json&, int32_t status, const std::vector<Velk::TableInfo>& rows,
                          const std::string&) {
    EXPECT_EQ(status, 0);
    pages.push_back(rows);
  };
  // Two rows to a page, with pages counted from 1. Page 1 holds ids 1 and 2, and page 3 skips four
  // rows and holds only id 5.
  client.getTablesList(record, 2, 1, std::string("8ball"));
  ASSERT_TRUE(PumpUntil([&] { return pages.size() == 1; }));
  client.getTablesList(record, 2, 3, std::string("8ball"));
  ASSERT_TRUE(PumpUntil([&] { return pages.size() == 2; }));
  ASSERT_EQ(pages[0].size(), 2u);
  EXPECT_EQ(pages[0][0].tableID, "1");
  EXPECT_EQ(pages[0][0].players, 1);
  EXPECT_EQ(pages[0][0].ip + ":" + std::to_string(pages[0][0].port), socketAddress_);
  EXPECT_EQ(pages[0][1].tableID, "2");
  ASSERT_EQ(pages[1].size(), 1u);
  EXPECT_EQ(pages[1][0].tableID, "5");
}

// Fast join, end to end.

TEST_F(TableDiscoveryTest, FastJoinWithStatusZeroGivesTheClient) {
  LogIn();
  VelkSocketClient& client = MakeClient();
  // The seat wish goes with the join command, while the last Json is kept as the client's
  // AuthExdata, which is checked below.
  client.tableFastJoin(RecordJoin(), nullptr, [this](VelkSocketClient*) { ++closes_; }, std::string("8ball"),
                       Json{{"seat", "any"}}, std::nullopt, Json{{"version", 3}});
  ASSERT_TRUE(PumpUntil([&] { return !joins_.empty(); }));
  // Frames after the answer would bring out a second join callback or an unwanted close.
  PumpFrames(10);
  ASSERT_EQ(joins_.size(), 1u);
  EXPECT_TRUE(joins_[0].withClient);
  EXPECT_EQ(joins_[0].json["data"]["status"], 0);
  EXPECT_EQ(joins_[0].json["data"]["type"], "8ball");
  EXPECT_TRUE(client.IsConnected());
  EXPECT_FALSE(client.FastJoinInFlight());
  EXPECT_EQ(client.AuthExdata(), (Json{{"version", 3}}));
  EXPECT_EQ(closes_, 0);
  // The connect step runs over HTTP, so the socket server sees only the authorisation and then the
  // join, in that order.
  EXPECT_EQ(socket_->Commands(), (std::vector<std::string>{"auth", "any"}));
  EXPECT_EQ(tables_.Count(), 1u);
}

TEST_F(TableDiscoveryTest, FastJoinWithStatusOneGivesNoClientThenTheCloseCallback) {
  LogIn();
  tables_.SetScript([](const std::string& cmd, const Json&) -> std::optional<TableStore::Scripted> {
    // Only the join command is refused. Discovery and authorisation succeed, so the connection
    // exists and has to be closed again.
    if (cmd != "any") return std::nullopt;
    TableStore::Scripted scripted;
    scripted.set = Json{{"status", 1}};
    return scripted;
  });
  VelkSocketClient& client = MakeClient();
  std::vector<std::string> order;
  client.tableFastJoin(
      [&](VelkSocketClient* c, const Json&) { order.push_back(c ? "client" : "no client"); }, nullptr,
      [&](VelkSocketClient*) { order.push_back("close"); }, std::string("8ball"));
  // The join callback has to come first with no client, and the close callback after it. Both go
  // into one vector so that their order can be compared.
  ASSERT_TRUE(PumpUntil([&] { return order.size() == 2; }));
  PumpFrames(10);
  EXPECT_EQ(order, (std::vector<std::string>{"no client", "close"}));
  EXPECT_FALSE(client.IsConnected());
}

TEST_F(TableDiscoveryTest, FastJoinWithConnectInfoStatusTwoGivesCmdStatus) {
  LogIn();
  tables_.SetScript([](const std::string& cmd, const Json&) -> std::optional<TableStore::Scripted> {
    if (cmd != "connect") return std::nullopt;
    TableStore::Scripted scripted;
    scripted.set = Json{{"status", 2}, {"msg", "full"}};
    return scripted;
  });
  MakeClient().tableFastJoin(RecordJoin(), nullptr, [this](VelkSocketClient*) { ++closes_; }, std::string("8ball"));
  PumpUntilAnswered(2);
  ASSERT_EQ(joins_.size(), 1u);
  EXPECT_FALSE(joins_[0].withClient);
  EXPECT_EQ(joins_[0].json["cmd_status"], 2);
  EXPECT_EQ(joins_[0].json["status"], 2);
  // The refusal comes from the HTTP step, so no socket is ever opened, and therefore no close
  // callback follows either.
  EXPECT_EQ(socket_->Accepted(), 0u);
  EXPECT_EQ(closes_, 0);
}

TEST_F(TableDiscoveryTest, SecondFastJoinInFlightGetsItsOwnAnswerAndTheFirstGoesOn) {
  LogIn();
  VelkSocketClient& client = MakeClient();
  std::vector<Joined> second;
  client.tableFastJoin(RecordJoin(), nullptr, nullptr, std::string("8ball"));
  // Asks for another type than the first call. If it replaced the join in flight, the type check
  // at the end would find 9ball.
  client.tableFastJoin([&](VelkSocketClient* c, const Json& json) { second.push_back({c != nullptr, json}); },
                       nullptr, nullptr, std::string("9ball"));
  // Answered inside the call, before any frame is pumped. The null Json tells this refusal from
  // one that a server sent.
  ASSERT_EQ(second.size(), 1u);
  EXPECT_FALSE(second[0].withClient);
  EXPECT_TRUE(second[0].json.is_null());
  ASSERT_TRUE(PumpUntil([&] { return !joins_.empty(); }));
  PumpFrames(10);
  ASSERT_EQ(joins_.size(), 1u);
  EXPECT_TRUE(joins_[0].withClient);
  EXPECT_EQ(joins_[0].json["data"]["type"], "8ball");
  EXPECT_EQ(second.size(), 1u);
}

TEST_F(TableDiscoveryTest, FastJoinFollowsTheAddressMap) {
  LogIn();
  // The advertised address is not that of the local server. The join can only succeed if the
  // client looks up the whole "host:port" text in its map and connects to the mapped address.
  tables_.SetAddresses({"10.255.255.1:7001", {}, {}});
  VelkSocketClient& client = MakeClient(false, {{"10.255.255.1:7001", socketAddress_}});
  client.tableFastJoin(RecordJoin(), nullptr, nullptr, std::string("8ball"));
  ASSERT_TRUE(PumpUntil([&] { return !joins_.empty(); }));
  EXPECT_TRUE(joins_[0].withClient);
}

TEST_F(TableDiscoveryTest, FastJoinWithAnAddressMapRefusesAHostName) {
  LogIn();
  // A host name instead of an IP address. With a map in place the join fails, with a null client
  // and a log entry, and no longer counts as in flight.
  tables_.SetAddresses({"tables.test:7001", {}, {}});
  VelkSocketClient& client = MakeClient(false, {{"10.255.255.1:7001", socketAddress_}});
  client.tableFastJoin(RecordJoin(), nullptr, nullptr, std::string("8ball"));
  ASSERT_TRUE(PumpUntil([&] { return !joins_.empty(); }));
  EXPECT_FALSE(joins_[0].withClient);
  EXPECT_TRUE(log_.Contains("VelkSocketClient._onConnectInfo_Fast"));
  EXPECT_FALSE(client.FastJoinInFlight());
}

// The socket requests on an authorised connection.
TEST_F(TableDiscoveryTest, SocketRequestsSeatTwoPlayersAndRefuseAThird) {
  LogIn();
  accounts_->AddAccount("2002", "token-of-2002");
  VelkSocketClient& client = MakeClient();
  bool open = false;
  client.tryConnect("127.0.0.1", socket_->Port(), false, [&](VelkSocketClient* c) { open = c != nullptr; }, nullptr,
                    nullptr, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return open; }));
  std::vector<Json> replies;
  // The code tells only whether a reply came, so it is 0 even for a refused join. The table's own
  // answer is the status inside data.
  const auto record = [&](VelkSocketClient*, const std::optional<Json>& json, int32_t code, const Json&, double) {
    EXPECT_EQ(code, 0);
    replies.push_back(json.value_or(Json()));
  };
  client.tableNew(record, std::string("8ball"));
  ASSERT_TRUE(PumpUntil([&] { return replies.size() == 1; }));
  const std::string id = replies[0]["data"]["id"];
  // Player 3003 is seated directly in the store beside 1001, the client's player, who opened the
  // table. The client's join below then succeeds with both listed once.
  tables_.Join(id, "3003");
  client.tableJoin(id, record);
  client.tableJoin("999", record);
  // Players 4004 and 5005 take both seats of this table, so the client's player would be the
  // third.
  const std::string full = tables_.New("8ball", "4004").id;
  tables_.Join(full, "5005");
  client.tableJoin(full, record);
  // The checks go by index: table made, own table joined, unknown id, full table. They rely on the
  // replies coming in the order of the requests.
  ASSERT_TRUE(PumpUntil([&] { return replies.size() == 4; }));
  EXPECT_EQ(replies[1]["data"]["status"], 0);
  EXPECT_EQ(replies[1]["data"]["players"], (Json{"1001", "3003"}));
  EXPECT_EQ(replies[2]["data"]["status"], PlatformServer::TableCommands::kStatusUnknown);
  EXPECT_EQ(replies[3]["data"]["status"], PlatformServer::TableCommands::kStatusFull);
}

}  // namespace
