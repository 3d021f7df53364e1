/*
 * Turns game events into JSON records and hands each one to the queue, mixing the values passed in
 * with the context that the setters have stored. Sessions, stages and custom events are built in
 * two steps: a start call takes a snapshot, and the end call joins it to the values current at
 * that moment and pushes the record. An end call without a start makes its own start first.
 * AppStart should run before a session ends, because the interval it works out goes into the
 * session record. The current stage code is shared too: app start, session, item change and item
 * upgrade records read it.
 */
#include "sdk/VelkLogApi.h"

#include <charconv>
#include <cstdlib>
#include <string>

#include "engine/PlatformBridge.h"
#include "engine/Preferences.h"
#include "sdk/AnalyticsClock.h"
#include "sdk/VelkDebug.h"
#include "sdk/VelkUtility.h"

namespace Velk {

namespace {

using Json = VelkLog::Json;

// A present-day time is about 1.7e16 ticks, past 2^53, where doubles lie 2 apart. One millisecond
// is 10,000 ticks, so times a millisecond apart still give different values.
double Ticks(int64_t ms) { return AnalyticsClock::Ticks(ms); }
int64_t Date(int64_t ms) { return AnalyticsClock::Date(ms); }

std::string Text(std::string_view text, bool utf8) {
  return utf8 ? VelkUtility::StringToUTF8(text) : std::string(text);
}

// The first `count` characters (code points) of a UTF-8 text.
std::string Cut(std::string_view text, std::size_t count) {
  // Converting first means the lead bytes read below belong to the converted text, and the result
  // is a prefix of that text, not of the raw input.
  const std::string valid = VelkUtility::StringToUTF8(text);
  std::size_t at = 0;
  for (std::size_t n = 0; n < count && at < valid.size(); ++n) {
    const unsigned char lead = static_cast<unsigned char>(valid[at]);
    // The lead byte gives the length of the whole character, so a cut never splits one: for "é1"
    // and a count of 1, the lead 0xC3 moves the position to 2 and both bytes of "é" are kept. If a
    // step went past the end, substr would stop at the end.
    at += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  }
  return valid.substr(0, at);
}

// Counts characters by skipping continuation bytes (10xxxxxx), so "é" (C3 A9) counts as 1. Limits
// checked with this therefore use the same unit as Cut.
std::size_t Length(std::string_view text) {
  std::size_t n = 0;
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return n;
}

// to_chars writes the shortest text that reads back as the same double, whatever the locale. That
// needs at most 24 characters, so the buffer is large enough. AppStart stores its time in this
// form.
std::string Number(double value) {
  char text[32];
  const auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : std::string("?");
}

// A missing extra still gives a JSON null, so the "extra_data" key is present in each record that
// uses this.
Json Extra(const std::optional<Json>& extra) { return extra ? *extra : Json(nullptr); }

// Whole seconds, rounded to nearest with ties to even.
int64_t RoundSeconds(int64_t milliseconds) { return static_cast<int64_t>(std::nearbyint(static_cast<double>(milliseconds) / 1000.0)); }

}  // namespace

VelkLog::API& VelkLog::API::Inst() {
  static API* inst = new API(VelkLog::Inst());  // lives until the process ends
  return *inst;
}

// The three parts read the shared context and push through these back pointers. They stay valid
// because an API can't be copied. Single custom events get their pointer later, when operator[]
// creates them.
VelkLog::API::API(VelkLog& queue) : queue_(queue) {
  Session.api_ = this;
  Stage.api_ = this;
  CustomEvent.api_ = this;
}

void VelkLog::API::Push(std::string_view gameId, std::string_view cmdType, Json record) {
  queue_.pushLog(gameId, cmdType, std::move(record));
}

void VelkLog::API::SetUserId(std::string_view id) { userId = VelkUtility::StringToUTF8(id); }
// A text of 25 characters is logged and its first 20 are kept; one of 20 or fewer passes without a
// warning.
void VelkLog::API::SetChannel(std::string_view text) {
  if (Length(text) > 20) VelkDebug::LogWarning("channel length must be less than or equal to 20");
  channel = Cut(text, 20);
}
void VelkLog::API::SetPublishVer(std::string_view text) {
  if (Length(text) > 20) VelkDebug::LogWarning("publishVer length me be less than or equal to 20");
  publishVer = Cut(text, 20);
}
void VelkLog::API::SetCurrencyName(std::string_view text) { currencyName = VelkUtility::StringToUTF8(text); }
// Country and region are shortened without a warning, unlike channel and version.
void VelkLog::API::SetCountry(std::string_view text) { country = Cut(text, 2); }
void VelkLog::API::SetRegion(std::string_view text) { region = Cut(text, 20); }

void VelkLog::API::Context(Json& r, bool utf8) const {
  r["Country"] = Text(country, utf8);
  r["Region"] = Text(region, utf8);
  r["Channel"] = Text(channel, utf8);
  r["Distributor"] = distributor;
  r["PublishVer"] = Text(publishVer, utf8);
}

void VelkLog::API::Device(Json& r, bool utf8) {
  r["DEV"] = Text(VelkUtility::DeviceModel(), utf8);
  std::string os;
  // A failure to read the system name leaves the text empty, so "SysVer" is written as "" and the
  // record is still queued.
  try {
    os = Engine::PlatformBridge::Current().OperatingSystem();
  } catch (const std::exception&) {
  }
  r["SysVer"] = Text(Cut(os, 20), utf8);
  r["Resolution"] = Text(GetResolution(), utf8);
  r["Network"] = GetNetwork();
}

void VelkLog::API::FirstStart(int32_t openType, std::string_view fromId, std::string_view nickName,
                              std::string_view openNickName, Gender gender, int32_t birthdate,
                              std::optional<Json> extraData) {
  // The stored flag outlives the process, so later launches return here before anything is checked
  // or built.
  if (Engine::Preferences::GetInt("Velk_FirstStarted") == 1) return;
  if (Length(nickName) > 50) VelkDebug::LogWarning("GetAccountCreateData NickName.Length must <= 50");
  if (Length(openNickName) > 50) VelkDebug::LogWarning("GetAccountCreateData openNickName.Length must <= 50");
  // The clock is read once, so date and time describe the same moment even around midnight. The
  // other builders do the same.
  const int64_t now = AnalyticsClock::NowMilliseconds();
  Json r = Json::object();
  r["CreateDate"] = Date(now);
  r["CreateTime"] = Ticks(now);
  r["UserID"] = Text(userId, true);
  r["IMEI"] = VelkUtility::GetTruncatedDeviceId(15);
  r["SysType"] = GetSysType();
  Context(r, true);
  Device(r, true);
  r["MAC"] = Text(VelkUtility::MacIDFV(), true);
  r["Languages"] = Text(VelkUtility::Language(), true);
  r["Nickname"] = Cut(nickName, 50);
  r["OpenID"] = fromId.empty() ? std::string("999999") : Text(fromId, true);
  r["OpenNickname"] = Cut(openNickName, 50);
  r["OpneType"] = openType;
  r["Gender"] = static_cast<int32_t>(gender);
  r["Birthdate"] = birthdate;
  r["extra_data"] = Extra(extraData);
  Push("log", "send_account_create", std::move(r));
  // Set only after the push: if building or pushing throws, the flag stays unset and the next call
  // tries again.
  Engine::Preferences::SetInt("Velk_FirstStarted", 1);
}

void VelkLog::API::AppStart(std::optional<Json> extraData) {
  const std::string stored = Engine::Preferences::GetString("Velk_LastSessionActiveTime", "-1.0");
  // An empty text is read as -1, and strtod gives 0 for text that is not a number. Neither is
  // above 0, so both count as no earlier start.
  const double last = std::strtod(stored.empty() ? "-1.0" : stored.c_str(), nullptr);
  const int64_t nowUtc = AnalyticsClock::UtcMilliseconds();
  // With 1700000000000 stored and a clock of 1700005400900, the difference of 5400900 ms becomes
  // 5400 whole seconds, the fraction being dropped. Without an earlier start, -1 is passed on.
  const int64_t interval = last > 0 ? static_cast<int64_t>((static_cast<double>(nowUtc) - last) * 0.001) : -1;
  appStartInterval = GetIntervals(interval);
  // Must come after the interval is computed, since it overwrites the time being compared against.
  Engine::Preferences::SetString("Velk_LastSessionActiveTime", Number(static_cast<double>(nowUtc)));
  const int64_t now = AnalyticsClock::NowMilliseconds();
  Json r = Json::object();
  r["LoginDate"] = Date(now);
  r["LoginTime"] = Ticks(now);
  r["UserID"] = userId;
  r["IMEI"] = VelkUtility::GetTruncatedDeviceId(15);
  r["SysType"] = GetSysType();
  Context(r, false);
  Device(r, false);
  r["Stage"] = Stage.StageCode;
  r["LV"] = level;
  r["VipLV"] = vipLevel;
  r["RoleID"] = roleId;
  r["extra_data"] = Extra(extraData);
  Push("player", "send_session_active", std::move(r));
}

// Copies the context as it is now, so changes of level, role or stage during play show up as
// differences between the start and end keys. A second call before End replaces the snapshot.
void VelkLog::API::ClassSession::Start() {
  startTime = AnalyticsClock::NowMilliseconds();
  startStage = api_->Stage.StageCode;
  startLevel = api_->level;
  startVipLevel = api_->vipLevel;
  startRoleId = api_->roleId;
  started = true;
}

void VelkLog::API::ClassSession::End(std::optional<Json> extraData) {
  // Without a Start the session begins here, so its length is about 0 and its start values equal
  // its end values.
  if (!started) Start();
  const int64_t now = AnalyticsClock::NowMilliseconds();
  API& a = *api_;
  Json r = Json::object();
  // Dated by the start, so a session that runs past midnight belongs to the day it began. Stage
  // records are dated by their end instead.
  r["PlayDate"] = Date(startTime);
  r["UserID"] = Text(a.userId, true);
  r["StartTime"] = Ticks(startTime);
  r["EndTime"] = Ticks(now);
  // 2500 ms gives 2 and 3500 ms gives 4, because halves go to the even second.
  r["TimeLength"] = RoundSeconds(now - startTime);
  r["Intervals"] = a.appStartInterval;
  r["SysType"] = GetSysType();
  a.Context(r, true);
  r["Stage"] = startStage;
  r["LV"] = startLevel;
  r["VipLV"] = startVipLevel;
  r["RoleID"] = startRoleId;
  r["EndStage"] = a.Stage.StageCode;
  r["EndLV"] = a.level;
  r["EndVipLV"] = a.vipLevel;
  r["EndRoleID"] = a.roleId;
  r["extra_data"] = Extra(extraData);
  started = false;
  a.Push("player", "send_session_length", std::move(r));
}

// Spending must be added to AccumulativeSpend after this call, because the reset drops anything
// added earlier. StageCode is not cleared by End, so records built between stages still carry the
// last one.
void VelkLog::API::ClassStage::Start(int32_t stageCode, ContinueType continueType) {
  StageCode = stageCode;
  StageContinueType = continueType;
  startTime = AnalyticsClock::NowMilliseconds();
  startLevel = api_->level;
  startVipLevel = api_->vipLevel;
  startRoleId = api_->roleId;
  AccumulativeSpend = 0.0;
  started = true;
}

void VelkLog::API::ClassStage::End(Result result, double grades, std::optional<Json> extraData) {
  if (!started) {
    VelkDebug::LogWarning("VelkLog.API.Inst.Stage.End Stage ends without starting, StageCode is set as 0");
    // This also resets the spend and sets the start time to now, so the record shows stage 0,
    // nothing consumed and almost no duration.
    Start(0, ContinueType::Unknown);
  }
  constexpr double kMost = 99999999.99;
  // The test is written as "not within range" because comparisons with NaN are false: NaN is
  // caught here as well as -1 or 100000000, and each becomes 0.
  if (!(grades >= 0.0 && grades <= kMost)) {
    VelkDebug::LogWarning("VelkLog.API.Inst.Stage.End invalid grades: " + Number(grades) + ", set to 0.0");
    grades = 0.0;
  }
  if (!(AccumulativeSpend >= 0.0 && AccumulativeSpend <= kMost)) {
    VelkDebug::LogWarning("VelkLog.API.Inst.Stage.End invalid AccumulativeSpend: " + Number(AccumulativeSpend) +
                          ", set to 0.0");
    AccumulativeSpend = 0.0;
  }
  started = false;
  const int64_t now = AnalyticsClock::NowMilliseconds();
  API& a = *api_;
  Json r = Json::object();
  r["PlayDate"] = Date(now);
  r["UserID"] = Text(a.userId, true);
  r["StartTime"] = Ticks(startTime);
  r["EndTime"] = Ticks(now);
  r["StageCode"] = StageCode;
  a.Context(r, true);
  r["Result"] = static_cast<int32_t>(result);
  r["Grades"] = grades;
  r["ConsumeAmount"] = AccumulativeSpend;
  r["ContinueType"] = static_cast<int32_t>(StageContinueType);
  r["LV"] = startLevel;
  r["VipLV"] = startVipLevel;
  r["RoleID"] = startRoleId;
  r["EndLV"] = a.level;
  r["EndVipLV"] = a.vipLevel;
  r["EndRoleID"] = a.roleId;
  r["extra_data"] = Extra(extraData);
  a.Push("log", "send_stage", std::move(r));
}

// Finds the event or creates it, so indexing alone adds to Count. Map references survive the
// insertion of other keys, but End erases the entry: a reference taken earlier must not be used
// afterwards, and indexing again gives a fresh event with zero values.
VelkLog::API::ClassCustomEvent::CustomEvent& VelkLog::API::ClassCustomEvent::operator[](int32_t eventKey) {
  auto [it, made] = events_.try_emplace(eventKey);
  if (made) {
    it->second.EventKey = eventKey;
    it->second.api_ = api_;
  }
  return it->second;
}

// Start(3) followed by End() reports 3, while Start(3) followed by End(5) reports 5.
void VelkLog::API::ClassCustomEvent::CustomEvent::Set(float stat, std::optional<std::string> diff) {
  if (!std::isnan(stat)) StatValue = stat;
  if (diff) DiffValue = std::move(*diff);
}

void VelkLog::API::ClassCustomEvent::CustomEvent::Start(float stat, std::optional<std::string> diff) {
  Set(stat, std::move(diff));
  startDateTime = AnalyticsClock::NowMilliseconds();
  startTime = Ticks(startDateTime);
}

void VelkLog::API::ClassCustomEvent::CustomEvent::End(float stat, std::optional<std::string> diff) {
  // A zero startTime means not started. This is also the path of a lone Log call, whose start and
  // end times are then nearly equal. Start() without arguments leaves the stored values alone, and
  // the Set below applies those given.
  if (startTime == 0.0) Start();
  Set(stat, std::move(diff));
  endTime = Ticks(AnalyticsClock::NowMilliseconds());
  API& a = *api_;
  Json r = Json::object();
  r["EventDate"] = Date(startDateTime);
  r["EventKey"] = EventKey;
  r["UserID"] = a.userId;
  r["StartTime"] = startTime;
  r["EndTime"] = endTime;
  a.Context(r, false);
  r["StatValue"] = StatValue;
  r["DiffValue"] = DiffValue;
  // Copied to a local so that the erase doesn't depend on a field of the object it destroys.
  const int32_t key = EventKey;
  a.Push("log", "send_custom_event", std::move(r));
  // Last: this event goes with its pool entry.
  a.CustomEvent.events_.erase(key);
}

void VelkLog::API::CoinBalance(int32_t coinBackendId, double num) {
  if (num < 0) {
    VelkDebug::LogError("VelkLog.API.Inst.CoinBalance error: num must >= 0, set to 0");
    num = 0;
  }
  const int64_t now = AnalyticsClock::NowMilliseconds();
  Push("log", "send_coin_balance",
       Json{{"UpdateDate", Date(now)}, {"UpdateTime", Ticks(now)}, {"UserID", Text(userId, true)},
            {"PublishVer", Text(publishVer, true)}, {"CoinCode", coinBackendId}, {"Num", num}});
}

void VelkLog::API::ItemBalance(int32_t itemBackendId, double num) {
  if (num < 0) {
    VelkDebug::LogError("VelkLog.API.Inst.ItemBalance error: num must >= 0, set to 0");
    num = 0;
  }
  const int64_t now = AnalyticsClock::NowMilliseconds();
  Push("log", "send_item_balance",
       Json{{"UpdateDate", Date(now)}, {"UpdateTime", Ticks(now)}, {"UserID", Text(userId, true)},
            {"PublishVer", Text(publishVer, true)}, {"ItemCode", itemBackendId}, {"Num", num}});
}

// The sign is moved into "SetType" and "Num" holds the size: a change of -30 with a balance of 70
// is written as SetType 2, Num 30, Balance 70. A change of 0 becomes 0.001 and so counts as a
// gain, SetType 1. The balance is the caller's figure and is not compared with the change.
void VelkLog::API::CoinChange(int32_t coinBackendId, double changeNum, double resultBalance, int32_t reason) {
  if (changeNum == 0) {
    VelkDebug::LogError("VelkLog.API.Inst.CoinChange invalid changeNum: " + Number(changeNum) +
                        ", changeNum is set to 0.001");
    changeNum = 0.001;
  }
  if (resultBalance < 0) {
    VelkDebug::LogWarning("VelkLog.API.Inst.CoinChange error: resultBalance must >=0, set to 0.0");
    resultBalance = 0;
  }
  const int64_t now = AnalyticsClock::NowMilliseconds();
  Push("log", "send_coin_log",
       Json{{"UpdateDate", Date(now)}, {"UpdateTime", Ticks(now)}, {"UserID", Text(userId, true)},
            {"CoinCode", coinBackendId}, {"PublishVer", Text(publishVer, true)}, {"SetType", changeNum > 0 ? 1 : 2},
            {"Num", std::fabs(changeNum)}, {"Balance", resultBalance}, {"Reason", reason}});
}

// As in CoinChange, "SetType" follows the sign of changeNum alone. Stage, level and role are those
// current at the call, so they must be up to date before it.
void VelkLog::API::ItemChange(int32_t itemBackendId, ItemChangeType, double changeNum, double resultBalance,
                              int32_t reason, int32_t consumeCoinCode, double consumeCoinNum, int32_t extendId,
                              std::string_view userMemo) {
  if (changeNum == 0) {
    VelkDebug::LogError("VelkLog.API.Inst.ItemChange invalid changeNum: " + Number(changeNum) +
                        ", changeNum is set to 0.001");
    changeNum = 0.001;
  }
  if (resultBalance < 0) {
    VelkDebug::LogWarning("VelkLog.API.Inst.ItemChange error: resultBalance must >=0, set to 0.0");
    resultBalance = 0;
  }
  if (consumeCoinNum < 0) {
    VelkDebug::LogWarning("VelkLog.API.Inst.ItemChange error: consumeCoinNum must >=0, set to 0.0");
    consumeCoinNum = 0;
  }
  std::string memo(userMemo);
  // The limit is in characters, so 100 characters of three bytes each, 300 bytes in all, pass
  // uncut.
  if (Length(memo) > 100) {
    VelkDebug::LogWarning("VelkLog.API.Inst.ItemChange error: userMemo length too long, truncated");
    memo = Cut(memo, 100);
  }
  const int64_t now = AnalyticsClock::NowMilliseconds();
  Push("log", "send_item_log",
       Json{{"UpdateDate", Date(now)}, {"UpdateTime", Ticks(now)}, {"UserID", Text(userId, true)},
            {"ItemCode", itemBackendId}, {"PublishVer", Text(publishVer, true)}, {"SetType", changeNum > 0 ? 1 : 2},
            {"Num", std::fabs(changeNum)}, {"Balance", resultBalance}, {"Reason", reason},
            {"Stage", Stage.StageCode}, {"LV", level}, {"VipLV", vipLevel}, {"RoleID", roleId},
            {"CoinCode", consumeCoinCode}, {"CoinNum", consumeCoinNum}, {"ExtendID", extendId},
            {"UserMemo", memo}});
}

// Both checks return before the push, so ItemUpgrade(7, 3, -1) logs an error and leaves the queue
// as it was.
void VelkLog::API::ItemUpgrade(int32_t itemBackendId, int32_t itemSn, int32_t itemLv) {
  if (itemSn < 0) {
    VelkDebug::LogError("VelkLog.API.Inst error: itemSn must > 0");
    return;
  }
  if (itemLv < 0) {
    VelkDebug::LogError("VelkLog.API.Inst error: itemLv must > 0");
    return;
  }
  const int64_t now = AnalyticsClock::NowMilliseconds();
  Push("log", "send_item_upgrade_log",
       Json{{"UpdateDate", Date(now)}, {"UpdateTime", Ticks(now)}, {"UserID", Text(userId, true)},
            {"ItemCode", itemBackendId}, {"PublishVer", Text(publishVer, true)}, {"ItemSN", itemSn},
            {"ItemLV", itemLv}, {"Stage", Stage.StageCode}, {"LV", level}, {"VipLV", vipLevel}, {"RoleID", roleId}});
}

}  // namespace Velk
