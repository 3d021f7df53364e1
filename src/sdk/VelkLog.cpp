/*
 * Keeps a persistent queue of log records and sends them one at a time. The store holds an index
 * of keys plus one entry per record, and data mirrors the index in memory, oldest first. pushLog()
 * appends; the scheduler's loop calls Tick(), which sends the head unless a reply is still
 * awaited. The head stays queued until OnSent() hears the outcome: success removes it and sends
 * the next at once, a refusal moves it to the back, and a failed request leaves it in place for a
 * later tick.
 */
#include "sdk/VelkLog.h"

#include <charconv>

#include "engine/PlatformBridge.h"
#include "engine/Routine.h"
#include "sdk/ItemListLoader.h"
#include "sdk/LogMonitor.h"
#include "sdk/VelkDebug.h"
#include "sdk/VelkUtility.h"
#include "sdk/wire/Guid.h"

namespace Velk {

namespace {

Engine::Routine SendLoop(std::weak_ptr<VelkLog*> self) {
  for (;;) {
    // Locked afresh on each turn, so the loop ends once the log is gone. A stop is likewise
    // noticed only after the current wait.
    const auto alive = self.lock();
    if (!alive) co_return;
    VelkLog& log = **alive;
    if (!log.schedulerEnable) co_return;
    const float interval = log.sendInterval;
    log.Tick();
    co_await Engine::WaitSeconds(interval);
  }
}

}  // namespace

void LogMonitor::OnApplicationPause(bool paused) {
  if (paused) VelkLog::Inst().SaveLog();
}
void LogMonitor::OnApplicationQuit() { VelkLog::Inst().SaveLog(); }

VelkLog& VelkLog::Inst() {
  static VelkLog* inst = [] {
    auto* made = new VelkLog(kStoreName);  // lives until the process ends
    ItemListLoader::Load(made->BackendMappings);
    return made;
  }();
  // Comes after the instance is built and runs on every call, not just the first.
  LogMonitor::EnsureExist();
  return *inst;
}

// self_ owns only a pointer to this object, not the object itself. Weak copies of it let the send
// loop and the reply callback find out whether the log still exists.
VelkLog::VelkLog(std::string_view storeName) : m_logLS(storeName), self_(std::make_shared<VelkLog*>(this)) {}

VelkLog::~VelkLog() = default;

// Expects {"data":["k1","k2"]}. Any other shape gives an empty list, and entries that are not
// strings are skipped.
std::vector<std::string> VelkLog::ParseIndex(std::string_view text) {
  std::vector<std::string> keys;
  const std::optional<Json> index = Wire::ParseJson(text);
  if (!index || !index->is_object()) return keys;
  const auto list = index->find("data");
  if (list == index->end() || !list->is_array()) return keys;
  for (const Json& key : *list) {
    if (key.is_string()) keys.push_back(key.get<std::string>());
  }
  return keys;
}

std::optional<VelkLog::Record> VelkLog::ParseRecord(std::string_view text) {
  std::optional<Json> parsed = Wire::ParseJson(text);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  Record record;
  record.gameId = Wire::MemberText(*parsed, "gameId");
  record.cmdType = Wire::MemberText(*parsed, "cmdType");
  const auto logData = parsed->find("logData");
  // A missing or mistyped logData becomes an empty object, so sendLog() can still set members on
  // it.
  record.logData = logData != parsed->end() && logData->is_object() ? *logData : Json::object();
  return record;
}

// Reads the index once; from then on data is authoritative. It replaces the contents of data, so
// it has to run before a key is added.
void VelkLog::Load() {
  if (loaded_) return;
  loaded_ = true;
  const std::vector<std::string> keys = ParseIndex(m_logLS.GetString(indexFieldName));
  data.assign(keys.begin(), keys.end());
}

// Drops the oldest keys together with their stored records. With MaxLog 3 and five keys, the first
// two go; a negative MaxLog counts as 0.
void VelkLog::Trim() {
  while (data.size() > static_cast<std::size_t>(MaxLog < 0 ? 0 : MaxLog)) {
    m_logLS.DeleteKey(data.front());
    data.pop_front();
  }
}

void VelkLog::WriteIndex() {
  Trim();
  Json list = Json::array();
  for (const std::string& key : data) list.push_back(key);
  m_logLS.SetString(indexFieldName, Wire::JsonText(Json{{"data", std::move(list)}}));
}

void VelkLog::pushLog(std::string_view gameId, std::string_view cmdType, Json log) {
  Json record = Json::object();
  record["gameId"] = std::string(gameId);
  record["cmdType"] = std::string(cmdType);
  record["logData"] = std::move(log);
  const std::string key = logFieldPrefix + Wire::NewGuid();
  Load();
  data.push_back(key);
  // Stored before WriteIndex(), whose Trim() can delete this very record when MaxLog is 0.
  m_logLS.SetString(key, Wire::JsonText(record));
  WriteIndex();
  m_logLS.Flush();
}

std::size_t VelkLog::Count() {
  Load();
  return data.size();
}

std::vector<std::string> VelkLog::Keys() {
  Load();
  return {data.begin(), data.end()};
}

void VelkLog::SaveLog() {
  Load();
  WriteIndex();
  m_logLS.Flush();
}

void VelkLog::RemoveKey(const std::string& key) {
  for (auto it = data.begin(); it != data.end(); ++it) {
    if (*it == key) {
      data.erase(it);
      break;
    }
  }
  m_logLS.DeleteKey(key);
  WriteIndex();
  m_logLS.Flush();
}

// Gives the oldest readable record but leaves it in the queue; removal waits for OnSent().
std::optional<std::pair<std::string, VelkLog::Record>> VelkLog::TakeHead() {
  Load();
  while (!data.empty()) {
    // A copy, since RemoveKey() erases the queue element and then still uses the key.
    const std::string key = data.front();
    if (std::optional<Record> record = ParseRecord(m_logLS.GetString(key))) return std::pair{key, std::move(*record)};
    VelkDebug::LogWarning("VelkLog: the record key " + key +
                          " has no stored record (missing, empty or not a JSON object): it leaves the queue");
    RemoveKey(key);
  }
  return std::nullopt;
}

int32_t VelkLog::NetworkCode(std::string_view text) {
  if (text == "Lan") return 1;
  if (text == "Wifi") return 2;
  if (text == "2G") return 3;
  if (text == "3G") return 4;
  if (text == "4G") return 5;
  return 0;
}

int32_t VelkLog::GetNetwork() { return NetworkCode(VelkUtility::Network()); }

std::string VelkLog::GetResolution() {
  const Engine::ScreenSize size = Engine::PlatformBridge::Current().DisplaySize();
  return std::to_string(size.width) + "x" + std::to_string(size.height);
}

// Sorts a number of seconds into grades 0 to 14 with strict lower bounds. 90000 first exceeds
// 86400 at index 5 and gives 9; exactly 86400 falls through to 43200 and gives 8. Zero and
// negative values give 0.
int32_t VelkLog::GetIntervals(int64_t s) {
  static constexpr int64_t kBounds[] = {2419200, 1209600, 604800, 259200, 172800, 86400, 43200,
                                        28800,   18000,   14400,  10800,  7200,   3600,  0};
  for (std::size_t i = 0; i < std::size(kBounds); ++i) {
    if (s > kBounds[i]) return static_cast<int32_t>(14 - i);
  }
  return 0;
}

void VelkLog::StartSendSchduler(VelkClient* client, float interval, float timeout, bool overwriteAutoId) {
  velkClient = client;
  sendInterval = interval;
  sendTimeout = timeout;
  overwriteSendingAutoId = overwriteAutoId;
  // Set before the loop starts, because the loop checks it first and would end at once.
  schedulerEnable = true;
  VelkUtility::StartAsync(SendLoop(self_));
}

void VelkLog::StopSendSchduler() { schedulerEnable = false; }

void VelkLog::Tick() {
  if (sending) return;
  // Refreshed only here, so sends chained from OnSent() use the value of the last tick.
  networkType = GetNetwork();
  sendLog();
}

void VelkLog::sendLog() {
  std::optional<std::pair<std::string, Record>> head = TakeHead();
  if (!head) {
    VelkDebug::LogWarning("VelkLog.sendLog: no more log to send");
    return;
  }
  if (velkClient == nullptr) {
    VelkDebug::LogWarning("VelkLog.sendLog: velkClient is null");
    return;
  }
  if (velkClient->NetworkStatus() != 0) {
    VelkDebug::LogWarning("VelkLog.sendLog: velkClient not ready");
    return;
  }
  // Set only after the early returns above, so that a client that is not ready leaves later ticks
  // free to try again.
  sending = true;
  auto& [key, record] = *head;
  Json& cmdData = record.logData;
  if (overwriteSendingAutoId) {
    const std::string& autoId = velkClient->autoId();
    int64_t userId = 0;
    const auto [end, error] = std::from_chars(autoId.data(), autoId.data() + autoId.size(), userId);
    // The whole text must be a number in the 32-bit range: "12a", an empty text and "3000000000"
    // all fall back to 999999.
    if (error != std::errc() || end != autoId.data() + autoId.size() || userId < INT32_MIN || userId > INT32_MAX) {
      VelkDebug::LogWarning("VelkLog.sendLog.autoId convert to int error");
      userId = 999999;
    }
    cmdData["UserID"] = userId;
  }
  // Only a recorded 0 is filled in with the current network; another value is kept as logged.
  const auto network = cmdData.find("Network");
  if (network != cmdData.end() && network->is_number_integer() && network->get<int64_t>() == 0) {
    *network = networkType;
  }
  std::weak_ptr<VelkLog*> self = self_;
  velkClient->SendCmd(record.gameId, record.cmdType, std::move(cmdData),
                      [self, sentKey = key](const std::string&, VelkClient::ResultStatus status,
                                            const std::optional<Json>& reply, const std::string&,
                                            const std::shared_ptr<VelkConnModule>&, const std::optional<Json>&) {
                        if (const auto alive = self.lock()) (*alive)->OnSent(sentKey, status, reply);
                      },
                      "", sendTimeout);
}

void VelkLog::OnSent(const std::string& key, VelkClient::ResultStatus status, const std::optional<Json>& reply) {
  if (status != VelkClient::ResultStatus::Ok) {
    sending = false;
    return;
  }
  // Starts at -1 so that a reply without an integer log_status counts as a refusal.
  int64_t logStatus = -1;
  if (reply && reply->is_object()) {
    const auto found = reply->find("log_status");
    if (found != reply->end() && found->is_number_integer()) logStatus = found->get<int64_t>();
  }
  if (logStatus != 0) {
    VelkDebug::LogWarning("VelkLog.sendLogCallback.log_status !=0 : " + std::to_string(logStatus));
    // Still queued, but behind the others, so that it blocks none of them.
    Load();
    for (auto it = data.begin(); it != data.end(); ++it) {
      if (*it == key) {
        data.erase(it);
        data.push_back(key);
        break;
      }
    }
    WriteIndex();
    m_logLS.Flush();
    // Waits for the next tick instead of chaining, since a lone refused record would otherwise be
    // resent without pause.
    sending = false;
    return;
  }
  RemoveKey(key);
  // Cleared before sendLog(), which may return without sending; left set, it would block every
  // later tick.
  sending = false;
  if (Count() > 0) {
    // The chain goes on at once; sendLog sets sending again when it sends.
    sendLog();
  } else {
    VelkDebug::LogWarning("VelkLog.sendLogCallback: no more log to send");
  }
}

}  // namespace Velk
