// The record builders: their keys in order, their corrections, their times
// on the analytics clock (set by the test), and the pools of sessions,
// stages and custom events.

#include "sdk/VelkLogApi.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/RuntimeFixture.h"
#include "sdk/AnalyticsClock.h"
#include "sdk/LocalStorage.h"

namespace {

using Velk::AnalyticsClock;
using Velk::VelkLog;
using Json = Velk::Wire::Json;

// 2026-03-01 20:00:00 UTC, that is 2026-03-02 04:00 on the analytics clock.
constexpr int64_t kUtc = 1772395200000;

class VelkLogApiTest : public EngineTest::RuntimeFixture {
 protected:
  VelkLogApiTest() : queue_("api.data"), api_(queue_) {
    // The clock reads now_ through this lambda at each call, so a test moves time just by changing
    // now_.
    AnalyticsClock::SetUtcSource([this] { return now_; });
  }
  // The clock's source is static and captures this fixture, so it has to be replaced before the
  // fixture goes; otherwise a later reading would reach a destroyed object.
  ~VelkLogApiTest() override { AnalyticsClock::SetUtcSource({}); }

  // The queued records, oldest first.
  std::vector<VelkLog::Record> Records() {
    // Opens the store under the same name as queue_, so the tests see the records as they were
    // stored and parsed back.
    Lib::LocalStorage store("api.data");
    std::vector<VelkLog::Record> records;
    for (const std::string& key : queue_.Keys()) records.push_back(*VelkLog::ParseRecord(store.GetString(key)));
    return records;
  }
  std::vector<std::string> KeysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& item : object.items()) keys.push_back(item.key());
    return keys;
  }

  int64_t now_ = kUtc;
  VelkLog queue_;
  VelkLog::API api_;
  EngineTest::LogCapture log_;
};

TEST_F(VelkLogApiTest, TimesAndDatesAreReadOnTheClockEightHoursAheadOfUtc) {
  api_.CoinBalance(5, 10);
  const auto records = Records();
  ASSERT_EQ(records.size(), 1u);
  const Json& data = records[0].logData;
  EXPECT_EQ(data["UpdateDate"], 20260302);
  // Milliseconds become units of 100 ns: 1772395200000 plus 28800000 for the eight hours is
  // 1772424000000, and times 10000 gives 17724240000000000, held as a floating-point number.
  EXPECT_EQ(data["UpdateTime"].get<double>(), static_cast<double>(kUtc + 8 * 3600 * 1000) * 10000.0);
  EXPECT_TRUE(data["UpdateTime"].is_number_float());
  // Compared as a list, so a key in the wrong place fails just as a missing one does.
  EXPECT_EQ(KeysOf(data), (std::vector<std::string>{"UpdateDate", "UpdateTime", "UserID", "PublishVer", "CoinCode", "Num"}));
  EXPECT_EQ(records[0].gameId, "log");
  EXPECT_EQ(records[0].cmdType, "send_coin_balance");
}

struct CoinChangeCase {
  const char* name;
  double change;
  double balance;
  int setType;
  double num;
  double storedBalance;
  // Null when the row expects no particular log line; the log is then not checked.
  const char* message;
};

// The sign of the change goes into SetType and its size into Num, so -5 is stored as type 2 with
// 5. Zero counts as a gain of type 1, but its size is raised to 0.001.
const CoinChangeCase kCoinChanges[] = {
    {"Gain", 5, 20, 1, 5, 20, nullptr},
    {"LossIsTypeTwoAndItsSize", -5, 20, 2, 5, 20, nullptr},
    {"ZeroBecomesAThousandth", 0, 20, 1, 0.001, 20,
     "[VelkDebug.Error] VelkLog.API.Inst.CoinChange invalid changeNum: 0, changeNum is set to 0.001"},
    {"NegativeBalanceBecomesZero", 5, -1, 1, 5, 0,
     "[VelkDebug.Warning] VelkLog.API.Inst.CoinChange error: resultBalance must >=0, set to 0.0"},
};

// The fixture already is a gtest Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class CoinChangeTest : public VelkLogApiTest, public ::testing::WithParamInterface<CoinChangeCase> {};
TEST_P(CoinChangeTest, WritesItsTypeAndSize) {
  const CoinChangeCase& c = GetParam();
  api_.CoinChange(3, c.change, c.balance, 9);
  const Json data = Records().at(0).logData;
  EXPECT_EQ(data["SetType"], c.setType);
  EXPECT_EQ(data["Num"].get<double>(), c.num);
  EXPECT_EQ(data["Balance"].get<double>(), c.storedBalance);
  if (c.message != nullptr) {
    EXPECT_EQ(log_.Count(c.message), 1);
  }
}
INSTANTIATE_TEST_SUITE_P(Changes, CoinChangeTest, ::testing::ValuesIn(kCoinChanges),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(VelkLogApiTest, AStageEndedWithoutAStartIsStageZeroOfUnknownContinuation) {
  api_.SetLevel(4);
  api_.Stage.End(VelkLog::API::ClassStage::Result::Success, 12.5);
  const Json data = Records().at(0).logData;
  EXPECT_EQ(data["StageCode"], 0);
  EXPECT_EQ(data["ContinueType"], 0);
  EXPECT_EQ(data["Result"], 1);
  EXPECT_EQ(data["Grades"].get<double>(), 12.5);
  EXPECT_EQ(data["LV"], 4);
  EXPECT_EQ(log_.Count("[VelkDebug.Warning] VelkLog.API.Inst.Stage.End Stage ends without starting, StageCode is set as 0"), 1);
}

// A length of exactly 2.5 s tells the rounding rules apart: half to even gives 2, half away from
// zero would give 3. The level changes between start and end so that LV and EndLV cannot be
// confused.
TEST_F(VelkLogApiTest, ASessionKeepsItsStartAndRoundsItsLengthToEven) {
  api_.SetLevel(1);
  api_.Session.Start();
  api_.SetLevel(3);
  now_ += 2500;  // 2.5 s: rounds to 2
  api_.Session.End();
  const Json data = Records().at(0).logData;
  EXPECT_EQ(data["TimeLength"], 2);
  EXPECT_EQ(data["LV"], 1);
  EXPECT_EQ(data["EndLV"], 3);
  EXPECT_TRUE(data["extra_data"].is_null());
  EXPECT_FALSE(api_.Session.started);
}

TEST_F(VelkLogApiTest, ACustomEventLoggedWithoutAStartTakesBothTimesAtOnceAndLeavesThePool) {
  // NAN as the value is stored as 0.0, and the event disappears from the pool once it has been
  // logged.
  api_.CustomEvent[7].Log(NAN, std::nullopt);
  EXPECT_EQ(api_.CustomEvent.Count(), 0u);
  const Json data = Records().at(0).logData;
  EXPECT_EQ(data["StatValue"].get<double>(), 0.0);
  EXPECT_EQ(data["StartTime"], data["EndTime"]);
  EXPECT_EQ(data["EventKey"], 7);
  now_ += 1000;
  api_.CustomEvent[7].Start(2.0f, std::string("d"));
  // Indexing 7 again reaches the event that Start has just filled, so an event stays in the pool
  // between its start and its log.
  EXPECT_EQ(api_.CustomEvent[7].startTime, static_cast<double>(now_ + 8 * 3600 * 1000) * 10000.0);
  EXPECT_EQ(api_.CustomEvent[7].DiffValue, "d");
}

TEST_F(VelkLogApiTest, AccountCreationIsQueuedOncePerInstallation) {
  api_.FirstStart(1, "", std::string(60, 'n'), "open", VelkLog::API::Gender::Male, 19900101);
  // Differs from the first call only in its name, which is short, so the one length warning comes
  // from the 60-character name above.
  api_.FirstStart(1, "", "again", "open", VelkLog::API::Gender::Male, 19900101);
  const auto records = Records();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].logData["OpenID"], "999999");
  EXPECT_EQ(records[0].logData["Nickname"].get<std::string>().size(), 50u);
  EXPECT_EQ(log_.Count("[VelkDebug.Warning] GetAccountCreateData NickName.Length must <= 50"), 1);
}

TEST_F(VelkLogApiTest, TheFirstAppStartHasNoIntervalAndTheNextOneItsBucket) {
  api_.AppStart();
  EXPECT_EQ(api_.appStartInterval, 0);
  // 7200 s lies past the first bucket, which ends at 3600 s inclusive, and so gives code 2.
  now_ += 2 * 3600 * 1000;  // exactly two hours
  api_.AppStart();
  EXPECT_EQ(api_.appStartInterval, 2);
  EXPECT_EQ(Records().size(), 2u);
}

TEST_F(VelkLogApiTest, AnItemUpgradeWithANegativeSerialOrLevelQueuesNothing) {
  api_.ItemUpgrade(1, -1, 1);
  api_.ItemUpgrade(1, 1, -1);
  EXPECT_EQ(queue_.Count(), 0u);
  EXPECT_EQ(log_.Count("[VelkDebug.Error] VelkLog.API.Inst error: itemSn must > 0"), 1);
  EXPECT_EQ(log_.Count("[VelkDebug.Error] VelkLog.API.Inst error: itemLv must > 0"), 1);
  // Zero passes for both values; the two calls above were turned away for being negative.
  api_.ItemUpgrade(1, 0, 0);
  EXPECT_EQ(queue_.Count(), 1u);
}

TEST_F(VelkLogApiTest, TheContextSettersCutTheirTexts) {
  api_.SetChannel(std::string(25, 'c'));
  // 21 characters is the shortest text that needs a cut, so this also tests the edge of the limit
  // of 20.
  api_.SetPublishVer(std::string(21, 'v'));
  api_.SetCountry("TWN");
  EXPECT_EQ(api_.channel, std::string(20, 'c'));
  EXPECT_EQ(api_.publishVer, std::string(20, 'v'));
  EXPECT_EQ(api_.country, "TW");
  EXPECT_EQ(log_.Count("[VelkDebug.Warning] channel length must be less than or equal to 20"), 1);
  EXPECT_EQ(log_.Count("[VelkDebug.Warning] publishVer length me be less than or equal to 20"), 1);
}

}  // namespace
