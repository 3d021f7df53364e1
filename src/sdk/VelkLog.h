#pragma once
// VelkLog: the persistent queue of analytics records and their uploader.
//
// A record is {"gameId": command system, "cmdType": command name, "logData":
// data object}, stored as JSON text in the store "VelkLog.data" under
// "VelkLog_log_v0_" + a new GUID; the index "VelkLog_index_v0" holds
// {"data": [record keys, oldest first]}. At most MaxLog records are kept:
// beyond that the oldest leave.
//
// Every change is saved at once, in one transaction of the store: pushLog
// writes the record, the trimmed keys' deletions and the index together, and
// the removal of a delivered record deletes it and rewrites the index
// together; so a process killed at any moment neither loses a queued record
// nor sends a delivered one again. SaveLog (at pause and quit) rewrites the
// index and flushes as well.
//
// The uploader sends the oldest record as a platform command
// (VelkClient::SendCmd) and goes on with the next one at once while the
// server accepts them. The queue never stops for good:
//   - a key whose stored text is missing, empty or not a JSON object leaves
//     the queue with a warning that names it;
//   - a record the server rejects ("log_status" not 0) stays queued but
//     moves to the back, so the next tick sends the next record (with one
//     record queued, the same one again);
//   - a time-out or a network error leaves the record at the head for the
//     next tick.
//
// The queue is loaded from the store on first need. Main thread only.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/BackendItem.h"
#include "sdk/LocalStorage.h"
#include "sdk/VelkClient.h"
#include "sdk/wire/Json.h"

namespace Velk {

class VelkLog {
 public:
  using Json = Wire::Json;

  static constexpr std::string_view logVer = "v0";
  static constexpr std::string_view kStoreName = "VelkLog.data";

  enum class SysType : int32_t { Unknown = 0, Android = 1, iOS = 2, Facebook = 3, PlayStation = 4, Windows = 5, Linux = 6 };
  enum class Network : int32_t { Unknown = 0, Lan = 1, Wifi = 2, G2 = 3, G3 = 4, G4 = 5 };
  enum class Intervals : int32_t {
    Unknown = 0, iLessThen60Mins, i1To2Hours, i2To3Hours, i3To4Hours, i4To5Hours, i5To8Hours, i8To12Hours,
    i12To24Hours, i1To2Days, i2To3Days, i3To7Days, i7To14Days, i14To30Days, iMoreThan30Days,
  };

  class API;

  struct Record {
    std::string gameId;
    std::string cmdType;
    Json logData;
  };

  // The process's queue on the store "VelkLog.data" (made on first use, with
  // the item list and the save monitor).
  static VelkLog& Inst();

  // A queue on a store of its own name (tests, tools).
  explicit VelkLog(std::string_view storeName = kStoreName);
  ~VelkLog();
  VelkLog(const VelkLog&) = delete;
  VelkLog& operator=(const VelkLog&) = delete;

  void pushLog(std::string_view gameId, std::string_view cmdType, Json log);
  std::size_t Count();
  void SaveLog();
  // The queued keys, oldest first.
  std::vector<std::string> Keys();

  void StartSendSchduler(VelkClient* client, float interval = 60.0f, float timeout = 5.0f, bool overwriteAutoId = true);
  void StopSendSchduler();
  bool Sending() const { return sending; }
  // One tick of the upload loop: unless a chain is in flight, measures the
  // network and sends the head.
  void Tick();

  static int32_t GetSysType() { return static_cast<int32_t>(SysType::Android); }
  static int32_t GetNetwork();
  static int32_t NetworkCode(std::string_view networkText);
  static std::string GetResolution();
  static int32_t GetIntervals(int64_t totalSeconds);

  // The pure readers of the stored texts: the keys of an index text (an
  // empty text, one that is not an object, or one without a "data" array
  // gives none; entries that are not texts are left out), and a record text
  // (nothing unless it is an object).
  static std::vector<std::string> ParseIndex(std::string_view text);
  static std::optional<Record> ParseRecord(std::string_view text);

  std::map<int32_t, BackendItem> BackendMappings;
  int32_t MaxLog = 10000;
  std::string indexFieldName = "VelkLog_index_v0";
  std::string logFieldPrefix = "VelkLog_log_v0_";
  float sendInterval = 60.0f;
  float sendTimeout = 5.0f;
  bool schedulerEnable = false;
  bool overwriteSendingAutoId = true;
  int32_t networkType = 0;

 private:
  void Load();
  void WriteIndex();
  void Trim();
  // The head's key and record, dropping (with a warning) the keys whose text
  // is not a record; nothing when the queue is empty.
  std::optional<std::pair<std::string, Record>> TakeHead();
  void RemoveKey(const std::string& key);
  void sendLog();
  void OnSent(const std::string& key, VelkClient::ResultStatus status, const std::optional<Json>& data);

  Lib::LocalStorage m_logLS;
  std::deque<std::string> data;
  bool loaded_ = false;
  VelkClient* velkClient = nullptr;
  bool sending = false;
  std::shared_ptr<VelkLog*> self_;
};

}  // namespace Velk
