// How the socket client reads the table-discovery replies: the address
// chosen for each transport, the failure codes, and the table-list rows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/socket/TableReplies.h"
#include "sdk/wire/Json.h"

namespace {

using Velk::TableInfo;
using Velk::TableReplies;
using Json = TableReplies::Json;

// The text must be valid JSON, since the optional is dereferenced unchecked. The unreadable cases
// are therefore well-formed JSON with wrong content.
Json Parse(const std::string& text) { return *Velk::Wire::ParseJson(text); }

// The flags are, in order, WebSocket, IPv6 and a secure game URL. The third is only a wish: the
// result is secure when the reply offers a surl as well.
constexpr TableReplies::Transport kTcp{false, false, false};
constexpr TableReplies::Transport kTcpHttps{false, false, true};
constexpr TableReplies::Transport kWs{true, false, false};
constexpr TableReplies::Transport kWss{true, false, true};
constexpr TableReplies::Transport kWs6{true, true, false};
constexpr TableReplies::Transport kWss6{true, true, true};

// One reply read for one transport, with the result expected field by field. On a failure the
// address stays empty and the port 0.
struct ConnectCase {
  const char* name;
  const char* reply;
  TableReplies::Transport transport;
  int32_t status;
  const char* ip;
  int32_t port;
  const char* msg;
  // Whether the result reports a secure connection, which can differ from the transport's own
  // flag.
  bool secure;
};

// Offers all five addresses, each with its own port, so the port in the result shows which one was
// taken.
const char* const kAll =
    R"({"status":0,"url":"10.0.0.1:7001","surl":"wss.test:7443","wsurl":"ws.test:7080",)"
    R"("ws6url":"[fd00::6]:7680","wss6url":"[fd00::5]:7643"})";

// Raw TCP stays with url. A plain WebSocket prefers wsurl, a secure one surl, and without a surl
// the connection is not secure and wsurl is taken. IPv6 prefers wss6url when secure, then ws6url.
// A malformed optional address fails the reply even when the transport would not use it: under
// kTcp a surl without a colon gives -3. A null one counts as absent. The split is at the last
// colon, so "::1:7001" gives host "::1" and port 7001.
const ConnectCase kConnectCases[] = {
    {"RawTcpWithoutSurl", R"({"status":0,"url":"host.test:7001"})", kTcp, 0, "host.test", 7001, "", false},
    {"RawTcpKeepsUrlButReportsSecure", R"({"status":0,"url":"host.test:7001","surl":"wss.test:7443"})", kTcpHttps, 0,
     "host.test", 7001, "", true},
    {"RawTcpTakesUrlWhateverIsOffered", kAll, kTcpHttps, 0, "10.0.0.1", 7001, "", true},
    {"WebSocketSecureTakesSurl", R"({"status":0,"url":"host.test:7001","surl":"wss.test:7443"})", kWss, 0,
     "wss.test", 7443, "", true},
    {"WebSocketPlainIgnoresSurl", R"({"status":0,"url":"host.test:7001","surl":"wss.test:7443"})", kWs, 0,
     "host.test", 7001, "", false},
    {"WebSocketPlainTakesWsurl", kAll, kWs, 0, "ws.test", 7080, "", false},
    {"WebSocketSecureSkipsWsurl", kAll, kWss, 0, "wss.test", 7443, "", true},
    {"IPv6PlainTakesWs6url", kAll, kWs6, 0, "[fd00::6]", 7680, "", false},
    {"IPv6SecureTakesWss6url", kAll, kWss6, 0, "[fd00::5]", 7643, "", true},
    {"IPv6SecureWithoutWss6TakesWs6",
     R"({"status":0,"url":"a.test:1","surl":"b.test:2","ws6url":"c.test:3"})", kWss6, 0, "c.test", 3, "", true},
    {"SecureNeedsSurlOffered", R"({"status":0,"url":"a.test:1","wsurl":"w.test:2"})", kWss, 0, "w.test", 2, "",
     false},
    {"ReplyStatusAndMessage", R"({"status":7,"msg":"no tables of that type"})", kTcp, 7, "", 0,
     "no tables of that type", false},
    {"ReplyStatusAsText", R"({"status":"3","msg":"busy"})", kTcp, 3, "", 0, "busy", false},
    {"UrlWithoutColon", R"({"status":0,"url":"host.test"})", kTcp, -2, "", 0, "url parse error", false},
    {"UrlWithColonFirst", R"({"status":0,"url":":7001"})", kTcp, -2, "", 0, "url parse error", false},
    {"SurlWithoutColon", R"({"status":0,"url":"a.test:1","surl":"wss.test"})", kTcp, -3, "", 0, "surl parse error",
     false},
    {"WsurlWithoutColon", R"({"status":0,"url":"a.test:1","wsurl":"ws"})", kWs, -4, "", 0, "wsurl parse error",
     false},
    {"Ws6urlWithoutColon", R"({"status":0,"url":"a.test:1","ws6url":"v6"})", kWs6, -5, "", 0, "ws6url parse error",
     false},
    {"Wss6urlWithoutColon", R"({"status":0,"url":"a.test:1","wss6url":"v6"})", kWss6, -6, "", 0,
     "wss6url parse error", false},
    {"SurlNotText", R"({"status":0,"url":"a.test:1","surl":17})", kTcp, -3, "", 0, "surl parse error", false},
    {"NullSurlIsAbsent", R"({"status":0,"url":"a.test:1","surl":null})", kTcpHttps, 0, "a.test", 1, "", false},
    {"BareIPv6HostSplitsAtLastColon", R"({"status":0,"url":"::1:7001"})", kTcp, 0, "::1", 7001, "", false},
};

class ConnectInfoTest : public ::testing::TestWithParam<ConnectCase> {};

TEST_P(ConnectInfoTest, ChoosesTheAddressOrTheFailureCode) {
  const ConnectCase& c = GetParam();
  // Reading is a plain function of reply and transport, so the cases need neither server nor
  // client.
  const TableReplies::ConnectInfo info = TableReplies::ReadConnectInfo(Parse(c.reply), c.transport);
  EXPECT_EQ(info.status, c.status);
  EXPECT_EQ(info.ip, c.ip);
  EXPECT_EQ(info.port, c.port);
  EXPECT_EQ(info.msg, c.msg);
  EXPECT_EQ(info.isWebSocketSecure, c.secure);
}

INSTANTIATE_TEST_SUITE_P(Cases, ConnectInfoTest, ::testing::ValuesIn(kConnectCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Used for both connect-info and table-list replies that must raise instead of giving a code.
struct UnreadableCase {
  const char* name;
  const char* reply;
};

// The line between code and exception: a missing colon gives a code, but a port that is no number,
// such as 70x1, or does not fit, such as 99999999999, raises. A status given as text is accepted
// when it is a number, so "3" reads as 3 above while "zero" raises here.
const UnreadableCase kUnreadableConnect[] = {
    {"NoStatus", R"({"url":"a.test:1"})"},
    {"StatusNotANumber", R"({"status":"zero","url":"a.test:1"})"},
    {"NoUrl", R"({"status":0})"},
    {"UrlNotText", R"({"status":0,"url":5})"},
    {"PortNotANumber", R"({"status":0,"url":"a.test:70x1"})"},
    {"PortOutOfRange", R"({"status":0,"url":"a.test:99999999999"})"},
    {"OptionalPortNotANumber", R"({"status":0,"url":"a.test:1","wsurl":"w.test:http"})"},
    {"NotAnObject", R"([1,2])"},
};

class UnreadableConnectInfoTest : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableConnectInfoTest, Raises) {
  // Read as a plain WebSocket, the transport that takes wsurl. Any exception type passes, because
  // the callers' contract is only that reading raises.
  EXPECT_ANY_THROW(TableReplies::ReadConnectInfo(Parse(GetParam().reply), kWs));
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableConnectInfoTest, ::testing::ValuesIn(kUnreadableConnect),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(TableRepliesTest, GameUrlIsSecureForHttpsInAnyLetterCase) {
  EXPECT_TRUE(TableReplies::IsSecureUrl("https://platform.test/"));
  EXPECT_TRUE(TableReplies::IsSecureUrl("HTTPS://platform.test/"));
  EXPECT_TRUE(TableReplies::IsSecureUrl("HttpS://platform.test/"));
  EXPECT_FALSE(TableReplies::IsSecureUrl("http://platform.test/"));
  // Texts shorter than the https scheme, the empty one included, must come out as not secure and
  // not fail.
  EXPECT_FALSE(TableReplies::IsSecureUrl("http"));
  EXPECT_FALSE(TableReplies::IsSecureUrl(""));
}

// Table list rows.

TableInfo Row(std::string url, std::string ip, int32_t port, std::string id, int32_t players) {
  // Fills only what a two-element row gives. The WebSocket addresses and the secure flag keep
  // their defaults, and WithWs sets them for longer rows.
  TableInfo info;
  info.url = std::move(url);
  info.ip = std::move(ip);
  info.port = port;
  info.tableID = std::move(id);
  info.players = players;
  return info;
}

TEST(TablesListTest, TwoElementRowGivesHostPortIdAndPlayers) {
  const TableReplies::TablesList list =
      TableReplies::ReadTablesList(Parse(R"({"status":0,"tables":[["host.test:7001/12",3]]})"), kTcp);
  ASSERT_EQ(list.status, 0);
  ASSERT_EQ(list.tables.size(), 1u);
  // The text splits at the colon and the slash: host.test, port 7001, id 12. The url member keeps
  // the whole text, id included.
  EXPECT_EQ(list.tables[0], Row("host.test:7001/12", "host.test", 7001, "12", 3));
  EXPECT_FALSE(list.tables[0].isWebSocketSecure);
  EXPECT_TRUE(list.tables[0].table_type.empty());
}

struct RowsCase {
  const char* name;
  // Only the array's text. The test wraps it into a reply with status 0.
  const char* tables;
  TableReplies::Transport transport;
  std::vector<TableInfo> expected;
};

// The address parameters stand in the order of a row's third to sixth elements: wss, ws6, wss6,
// ws. Swapping two would still compile, since all are strings.
TableInfo WithWs(TableInfo info, std::string wss, std::string ws6, std::string wss6, std::string ws, bool secure) {
  info.wssurl = std::move(wss);
  info.ws6url = std::move(ws6);
  info.wss6url = std::move(wss6);
  info.wsurl = std::move(ws);
  info.isWebSocketSecure = secure;
  return info;
}

// Every address has its own port, 1 to 5, so the port in the result tells which element was
// chosen.
const char* const kFullRow = R"([["a.test:1/9",2,"s.test:2","v6.test:3","s6.test:4","w.test:5"]])";

// A row is skipped when its first element is not text or its address is malformed, and the rows
// after it are still read. The address follows the transport as for connect info, while all
// offered texts are kept. In the last case "nocolon" and ":7" are kept as text, the number 5
// becomes an empty text, none of them is usable, and the row falls back to a.test:1 and is not
// secure.
const RowsCase kRowsCases[] = {
    {"FirstElementNotTextIsSkipped", R"([[12,1],["a.test:1/2",1]])", kTcp, {Row("a.test:1/2", "a.test", 1, "2", 1)}},
    {"MalformedAddressIsSkipped", R"([["nocolon/3",1],[":1/3",1],["a.test:1/4",0]])", kTcp,
     {Row("a.test:1/4", "a.test", 1, "4", 0)}},
    {"PlayersAsText", R"([["a.test:1/2","2"]])", kTcp, {Row("a.test:1/2", "a.test", 1, "2", 2)}},
    {"TableIdStopsAtSecondSlash", R"([["a.test:1/2/extra",1]])", kTcp, {Row("a.test:1/2/extra", "a.test", 1, "2", 1)}},
    {"EmptyList", R"([])", kTcp, {}},
    {"RawTcpKeepsRowAddress", kFullRow, kTcpHttps,
     {WithWs(Row("a.test:1/9", "a.test", 1, "9", 2), "s.test:2", "v6.test:3", "s6.test:4", "w.test:5", true)}},
    {"WebSocketPlainTakesPlainAddress", kFullRow, kWs,
     {WithWs(Row("a.test:1/9", "w.test", 5, "9", 2), "s.test:2", "v6.test:3", "s6.test:4", "w.test:5", false)}},
    {"WebSocketSecureTakesSecureAddress", kFullRow, kWss,
     {WithWs(Row("a.test:1/9", "s.test", 2, "9", 2), "s.test:2", "v6.test:3", "s6.test:4", "w.test:5", true)}},
    {"IPv6PlainTakesIPv6Address", kFullRow, kWs6,
     {WithWs(Row("a.test:1/9", "v6.test", 3, "9", 2), "s.test:2", "v6.test:3", "s6.test:4", "w.test:5", false)}},
    {"IPv6SecureTakesSecureIPv6Address", kFullRow, kWss6,
     {WithWs(Row("a.test:1/9", "s6.test", 4, "9", 2), "s.test:2", "v6.test:3", "s6.test:4", "w.test:5", true)}},
    {"MalformedOptionalIsKeptButNotUsed", R"([["a.test:1/9",2,"nocolon",5,"",":7"]])", kWss6,
     {WithWs(Row("a.test:1/9", "a.test", 1, "9", 2), "nocolon", "", "", ":7", false)}},
};

class TablesRowsTest : public ::testing::TestWithParam<RowsCase> {};

TEST_P(TablesRowsTest, ReadsTheRows) {
  const RowsCase& c = GetParam();
  const TableReplies::TablesList list =
      TableReplies::ReadTablesList(Parse(std::string(R"({"status":0,"tables":)") + c.tables + "}"), c.transport);
  EXPECT_EQ(list.status, 0);
  // Comparing the whole vector checks the number and order of the rows as well as their fields.
  EXPECT_EQ(list.tables, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TablesRowsTest, ::testing::ValuesIn(kRowsCases),
                         [](const auto& p) { return std::string(p.param.name); });

// Here one bad row makes the whole list raise, even after a good one, as in the first case. The
// slash makes the difference to a skipped row: "nocolon/3" has an id and is dropped, while
// "a.test:7001" has none and raises. A player count must be a whole number, so 1.5 raises.
const UnreadableCase kUnreadableLists[] = {
    {"RowWithoutSlashAndId", R"({"status":0,"tables":[["a.test:1/2",1],["a.test:7001",1]]})"},
    {"RowOfOneElement", R"({"status":0,"tables":[["a.test:1/2"]]})"},
    {"EmptyRow", R"({"status":0,"tables":[[]]})"},
    {"RowNotAnArray", R"({"status":0,"tables":["a.test:1/2"]})"},
    {"PortNotANumber", R"({"status":0,"tables":[["a.test:x/2",1]]})"},
    {"PlayersNotANumber", R"({"status":0,"tables":[["a.test:1/2","many"]]})"},
    {"PlayersFraction", R"({"status":0,"tables":[["a.test:1/2",1.5]]})"},
    {"NoTables", R"({"status":0})"},
    {"TablesNotAnArray", R"({"status":0,"tables":{}})"},
};

class UnreadableTablesListTest : public ::testing::TestWithParam<UnreadableCase> {};

TEST_P(UnreadableTablesListTest, Raises) {
  EXPECT_ANY_THROW(TableReplies::ReadTablesList(Parse(GetParam().reply), kTcp));
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableTablesListTest, ::testing::ValuesIn(kUnreadableLists),
                         [](const auto& p) { return std::string(p.param.name); });

// The reply carries a perfectly readable row on purpose: with a status other than 0 the rows must
// not be taken over.
TEST(TablesListTest, ReplyStatusGivesItsMessageAndNoRows) {
  const TableReplies::TablesList list = TableReplies::ReadTablesList(
      Parse(R"({"status":4,"msg":"closed","tables":[["a.test:1/2",1]]})"), kTcp);
  EXPECT_EQ(list.status, 4);
  EXPECT_EQ(list.msg, "closed");
  EXPECT_TRUE(list.tables.empty());
}

}  // namespace
