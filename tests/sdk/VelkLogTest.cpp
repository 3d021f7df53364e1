// The analytics queue: its store, its cap, its readers, and its uploads to
// the local platform server.

#include "sdk/VelkLog.h"

#include <gtest/gtest.h>

#include <fstream>

#include "HttpClientFixture.h"
#include "sdk/ItemListLoader.h"
#include "sdk/LocalStorage.h"
#include "sdk/wire/Guid.h"
#include "sdk/wire/Xxtea.h"

namespace {

using Velk::VelkLog;
using Json = Velk::Wire::Json;

class VelkLogUploadTest : public SdkTest::HttpClientFixture {
 protected:
  // The record numbers ("n" of the data) the server received, in order.
  std::vector<int> Delivered() const {
    // The server lists the records it rejected as well as those it took, and the rejection tests
    // below count on that. A record without "n" shows up as -1.
    std::vector<int> numbers;
    for (const auto& record : server_->AnalyticsRecords()) numbers.push_back(record.cmdData.value("n", -1));
    return numbers;
  }
  void PushNumbered(VelkLog& log, std::initializer_list<int> numbers) {
    for (int n : numbers) log.pushLog("log", "send_custom_event", Json{{"n", n}});
  }
};

TEST_F(VelkLogUploadTest, ThreeRecordsGoUpInOneChainAndLeaveNothingStored) {
  LogIn();
  // Kept outside the block so that the stored texts can be looked up after the queue itself is
  // gone.
  std::vector<std::string> keys;
  {
    VelkLog log("upload.data");
    PushNumbered(log, {1, 2, 3});
    keys = log.Keys();
    // A long interval: one tick only.
    log.StartSendSchduler(&client_, 1000.0f, 5.0f);
    // With one tick in 1000 s, records 2 and 3 can only go up because each confirmed delivery
    // starts the next send. The last confirmation finds the queue empty, which gives the single
    // warning checked below.
    ASSERT_TRUE(PumpUntil([&] { return log.Count() == 0; }));
    EXPECT_FALSE(log.Sending());
    EXPECT_EQ(Delivered(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(log_.Count("[VelkDebug.Warning] VelkLog.sendLogCallback: no more log to send"), 1);
  }
  Lib::LocalStorage store("upload.data");
  for (const std::string& key : keys) EXPECT_EQ(store.GetString(key), "") << key;
  EXPECT_EQ(store.GetString("VelkLog_index_v0"), R"({"data":[]})");
}

TEST_F(VelkLogUploadTest, TheAccountNumberReplacesTheUserIdAndAnUnknownNetworkIsMeasured) {
  LogIn();
  VelkLog log("upload.data");
  // The text "999999" has to arrive as the number 1001 of the logged-in account, and Network 0 as
  // the type the queue measured.
  log.pushLog("log", "send_coin_log", Json{{"n", 1}, {"UserID", "999999"}, {"Network", 0}});
  log.StartSendSchduler(&client_, 1000.0f, 5.0f);
  ASSERT_TRUE(PumpUntil([&] { return log.Count() == 0; }));
  const auto records = server_->AnalyticsRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].cmdData["UserID"], 1001);
  EXPECT_EQ(records[0].cmdData["Network"], log.networkType);
}

// The rejected record moves to the back: the next tick sends the next one,
// and the chain that follows brings the rejected one round again.
TEST_F(VelkLogUploadTest, ARejectedRecordLetsTheRecordsBehindItGoUp) {
  LogIn();
  // Rejection goes by content, so record 1 is refused each time it comes round.
  server_->RejectLogsWhere([](const Json& data) { return data.value("n", 0) == 1; });
  VelkLog log("upload.data");
  PushNumbered(log, {1, 2, 3});
  log.StartSendSchduler(&client_, 1.0f, 5.0f);
  ASSERT_TRUE(PumpUntil([&] { return Delivered().size() >= 4; }, 0.1));
  log.StopSendSchduler();
  // Three seconds of game time without a scheduler, so that a send still under way can finish
  // before the counts are read.
  PumpFrames(30, 0.1);
  const std::vector<int> delivered = Delivered();
  ASSERT_GE(delivered.size(), 4u);
  // The first tick sends 1, which is refused and leaves the queue as 2, 3, 1. The second tick
  // sends 2, and its chain goes on with 3 and then 1 again. Later ticks may add more copies of 1,
  // so only the first four are compared.
  EXPECT_EQ(std::vector<int>(delivered.begin(), delivered.begin() + 4), (std::vector<int>{1, 2, 3, 1}));
  EXPECT_EQ(log.Count(), 1u);
  EXPECT_TRUE(log_.Contains("[VelkDebug.Warning] VelkLog.sendLogCallback.log_status !=0 : 1"));
}

TEST_F(VelkLogUploadTest, ARejectedRecordAloneIsSentAgainAtTheNextTick) {
  LogIn();
  server_->RejectLogsWhere([](const Json&) { return true; });
  VelkLog log("upload.data");
  // With a single record, moving to the back leaves it at the head, so the next tick picks the
  // same one.
  PushNumbered(log, {7});
  log.StartSendSchduler(&client_, 1.0f, 5.0f);
  ASSERT_TRUE(PumpUntil([&] { return Delivered().size() >= 2; }, 0.1));
  log.StopSendSchduler();
  EXPECT_EQ(Delivered()[0], 7);
  EXPECT_EQ(Delivered()[1], 7);
  EXPECT_EQ(log.Count(), 1u);
}

struct BadKeyCase {
  const char* name;
  std::optional<std::string> text;  // nothing: no stored text at all
};

const BadKeyCase kBadKeys[] = {
    {"Missing", std::nullopt},
    {"Empty", ""},
    {"NotJson", "{broken"},
    {"AnArray", "[1,2]"},
    {"AText", R"("record")"},
};

class VelkLogBadKeyTest : public VelkLogUploadTest, public ::testing::WithParamInterface<BadKeyCase> {};

TEST_P(VelkLogBadKeyTest, LeavesTheQueueWithAWarningAndTheNextRecordGoesUp) {
  LogIn();
  // The key has the proper form and a fresh GUID, so it is only the text stored under it that is
  // bad.
  const std::string bad = "VelkLog_log_v0_" + Velk::Wire::NewGuid();
  {
    VelkLog log("upload.data");
    PushNumbered(log, {1});
    Lib::LocalStorage store("upload.data");
    if (GetParam().text) store.SetString(bad, *GetParam().text);
    // The index is rewritten by hand with the bad key in front, so the good record can go up only
    // after the bad key has been dropped.
    store.SetString("VelkLog_index_v0", Json{{"data", Json::array({bad, log.Keys()[0]})}}.dump());
  }
  VelkLog log("upload.data");
  // Loading keeps both keys, as the stored text behind a key is not judged until its record is due
  // to be sent.
  ASSERT_EQ(log.Count(), 2u);
  log.StartSendSchduler(&client_, 1000.0f, 5.0f);
  ASSERT_TRUE(PumpUntil([&] { return log.Count() == 0; }));
  EXPECT_EQ(Delivered(), (std::vector<int>{1}));
  bool named = false;
  // Finding the text at position 0 is a starts-with test; the rest of the line, which differs with
  // the kind of damage, is left open.
  for (const auto& e : log_.Entries()) named |= e.message.rfind("[VelkDebug.Warning] VelkLog: the record key " + bad, 0) == 0;
  EXPECT_TRUE(named);
}

INSTANTIATE_TEST_SUITE_P(Texts, VelkLogBadKeyTest, ::testing::ValuesIn(kBadKeys),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(VelkLogUploadTest, ATimeOutLeavesTheRecordAtTheHead) {
  LogIn();
  // The reply comes after 1.5 s of real time, while the time-out below is 0.5 s of game time,
  // about five frames of 0.1 s.
  server_->PushScript({PlatformServer::HttpServer::Script::Kind::Late, 1500});
  VelkLog log("upload.data");
  PushNumbered(log, {1, 2});
  const std::string head = log.Keys()[0];
  log.StartSendSchduler(&client_, 1000.0f, 0.5f);
  // The first tick runs inside StartSendSchduler itself, so a send is already under way when this
  // wait begins.
  ASSERT_TRUE(PumpUntil([&] { return !log.Sending(); }, 0.1));
  EXPECT_EQ(log.Keys()[0], head);
  EXPECT_EQ(log.Count(), 2u);
  log.StopSendSchduler();
  // The server still owes its late reply after the time-out, so the test waits for it before the
  // fixture is taken down.
  PumpUntilAnswered(2, 0.1);
}

TEST_F(VelkLogUploadTest, AClientNotReadySkipsTheTickAndKeepsTheRecord) {
  // No LogIn comes first, so the client has neither a key nor an account when the tick asks for
  // it.
  VelkLog log("upload.data");
  PushNumbered(log, {1});
  log.StartSendSchduler(&client_, 1000.0f, 5.0f);
  PumpFrames(5);
  EXPECT_EQ(log.Count(), 1u);
  // One warning over five frames: a skipped tick is not tried again until the next interval.
  EXPECT_EQ(log_.Count("[VelkDebug.Warning] VelkLog.sendLog: velkClient not ready"), 1);
  log.StartSendSchduler(nullptr, 1000.0f, 5.0f);
  // No frame is pumped after the second start, so its warning shows that a start ticks at once.
  EXPECT_EQ(log_.Count("[VelkDebug.Warning] VelkLog.sendLog: velkClient is null"), 1);
}

class VelkLogStoreTest : public EngineTest::RuntimeFixture {};

TEST_F(VelkLogStoreTest, RecordsSurviveANewQueueInOrder) {
  std::vector<std::string> keys;
  {
    VelkLog log("store.data");
    for (int n = 0; n < 5; ++n) log.pushLog("log", "send_stage", Json{{"n", n}});
    keys = log.Keys();
  }
  VelkLog again("store.data");
  EXPECT_EQ(again.Keys(), keys);
  Lib::LocalStorage store("store.data");
  // Compares the exact text, so the member order and the lack of spaces are part of the stored
  // format.
  EXPECT_EQ(store.GetString(keys[3]), R"({"gameId":"log","cmdType":"send_stage","logData":{"n":3}})");
  for (const std::string& key : keys) {
    EXPECT_EQ(key.rfind("VelkLog_log_v0_", 0), 0u);
    // The prefix "VelkLog_log_v0_" is 15 characters long, and what follows it must be a GUID.
    EXPECT_TRUE(Velk::Wire::IsGuidText(key.substr(15))) << key;
  }
}

// The store is seeded with 10,000 records at once; one more push takes the
// oldest off, its record included.
TEST_F(VelkLogStoreTest, TheCapOfTenThousandHolds) {
  std::vector<std::string> keys;
  {
    Lib::LocalStorage store("cap.data");
    Json list = Json::array();
    for (int i = 0; i < 10000; ++i) {
      keys.push_back("VelkLog_log_v0_" + Velk::Wire::NewGuid());
      store.SetString(keys.back(), R"({"gameId":"log","cmdType":"send_stage","logData":{}})");
      list.push_back(keys.back());
    }
    store.SetString("VelkLog_index_v0", Json{{"data", list}}.dump());
  }
  VelkLog log("cap.data");
  ASSERT_EQ(log.Count(), 10000u);
  log.pushLog("log", "send_stage", Json::object());
  const std::vector<std::string> now = log.Keys();
  ASSERT_EQ(now.size(), 10000u);
  // The push makes 10,001 records, so keys[0] is dropped from the front and keys[1] becomes the
  // oldest.
  EXPECT_EQ(now.front(), keys[1]);
  Lib::LocalStorage store("cap.data");
  EXPECT_EQ(store.GetString(keys[0]), "");
  // The stored index has to respect the cap too, not just the list in memory.
  EXPECT_EQ(VelkLog::ParseIndex(store.GetString("VelkLog_index_v0")).size(), 10000u);
}

struct IndexCase {
  const char* name;
  std::string text;
  std::vector<std::string> keys;
};

// Damaged text gives an empty list and no error, while a bad member inside a good array is skipped
// on its own: of "a", 1, null and "b" the two texts remain.
const IndexCase kIndexes[] = {
    {"Empty", "", {}},
    {"EmptyObject", "{}", {}},
    {"NotJson", "{data", {}},
    {"NotAnObject", R"(["a"])", {}},
    {"DataNotAnArray", R"({"data":"a"})", {}},
    {"Keys", R"({"data":["a","b"]})", {"a", "b"}},
    {"NonTextsLeftOut", R"({"data":["a",1,null,"b"]})", {"a", "b"}},
};

class VelkLogIndexTest : public ::testing::TestWithParam<IndexCase> {};
TEST_P(VelkLogIndexTest, GivesItsKeys) { EXPECT_EQ(VelkLog::ParseIndex(GetParam().text), GetParam().keys); }
INSTANTIATE_TEST_SUITE_P(Texts, VelkLogIndexTest, ::testing::ValuesIn(kIndexes),
                         [](const auto& param) { return std::string(param.param.name); });

struct IntervalCase {
  const char* name;
  int64_t seconds;
  int32_t code;
};

// The upper edge belongs to its bucket: 3600 s is still code 1 and 3601 s is code 2. 28 days are
// 28 * 86400 = 2419200 s, code 13, and one second more gives 14. Zero and negative lengths share
// code 0.
const IntervalCase kIntervals[] = {
    {"Negative", -1, 0},          {"Zero", 0, 0},
    {"OneSecond", 1, 1},          {"ExactlyAnHour", 3600, 1},
    {"JustOverAnHour", 3601, 2},  {"ExactlyADay", 86400, 8},
    {"ExactlyTwentyEightDays", 2419200, 13}, {"JustOverTwentyEightDays", 2419201, 14},
};

class VelkLogIntervalTest : public ::testing::TestWithParam<IntervalCase> {};
TEST_P(VelkLogIntervalTest, GivesItsBucket) { EXPECT_EQ(VelkLog::GetIntervals(GetParam().seconds), GetParam().code); }
INSTANTIATE_TEST_SUITE_P(Seconds, VelkLogIntervalTest, ::testing::ValuesIn(kIntervals),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(VelkLogNetworkTest, EachNetworkTextHasItsCode) {
  // A text outside the table, such as "5G", gets the same code 0 as "Unknown".
  const std::pair<const char*, int32_t> cases[] = {{"Unknown", 0}, {"Lan", 1}, {"Wifi", 2}, {"2G", 3},
                                                   {"3G", 4},      {"4G", 5},  {"5G", 0},   {"", 0}};
  for (const auto& [text, code] : cases) EXPECT_EQ(VelkLog::NetworkCode(text), code) << text;
}

class ItemListTest : public EngineTest::RuntimeFixture {
 protected:
  std::filesystem::path Write(const std::string& text) {
    const std::filesystem::path path = dataHome_.Path() / "ItemList.cfg";
    // The temporary stream closes at the end of this statement, so the file is complete before its
    // path is handed to the loader.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  EngineTest::LogCapture log_;
};

constexpr const char* kItems =
    R"({"ItemList":[{"ItemCode":3,"ItemType":1,"ItemName":"chalk"},{"ItemCode":9,"ItemType":2,"ItemName":"cue"}]})";

TEST_F(ItemListTest, AFileUnderTheDefaultKeyFillsTheMappings) {
  // Item 1 is there beforehand and gone afterwards, so a successful load replaces the map and does
  // not merge into it.
  std::map<int32_t, Velk::BackendItem> items{{1, {1, 1, "old"}}};
  ASSERT_TRUE(Velk::ItemListLoader::Load(items, "", Write(Velk::Wire::XxteaEncryptToBase64(kItems, "k8Rz3Qv7Lm2Xw9"))));
  EXPECT_EQ(items, (std::map<int32_t, Velk::BackendItem>{{3, {3, 1, "chalk"}}, {9, {9, 2, "cue"}}}));
}

TEST_F(ItemListTest, AFileUnderAnotherKeyOrNoFileLogsTheFailureAndFillsNothing) {
  std::map<int32_t, Velk::BackendItem> items;
  EXPECT_FALSE(Velk::ItemListLoader::Load(items, "", Write(Velk::Wire::XxteaEncryptToBase64(kItems, "another key"))));
  EXPECT_TRUE(items.empty());
  EXPECT_FALSE(Velk::ItemListLoader::Load(items, "", dataHome_.Path() / "none.cfg"));
  EXPECT_TRUE(items.empty());
  int failures = 0;
  for (const auto& e : log_.Entries()) {
    // Matches only the start of the line, as the reason that follows differs between a file that
    // does not decrypt and one that does not exist.
    failures += e.message.rfind("[VelkDebug.Error] loadBackendCodeMapping failed: ", 0) == 0 ? 1 : 0;
  }
  EXPECT_EQ(failures, 2);
}

}  // namespace
