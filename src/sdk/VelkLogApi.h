#pragma once
// VelkLog::API: the builders of the analytics records and the context they
// write (user, channel, version, country, region, distributor, role, level,
// VIP level). Each builder queues one record on VelkLog::Inst() (or on the
// queue given to the constructor), with its keys in a fixed order; times are
// read on AnalyticsClock (dates yyyyMMdd, times in 100-ns ticks since 1970).
// Wrong values are corrected with a logged message, never refused, except
// ItemUpgrade's negative serial number or level, which queue nothing.
// Main thread only.

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "sdk/VelkLog.h"

namespace Velk {

class VelkLog::API {
 public:
  enum class Gender : int32_t { Unknown = 0, Female = 1, Male = 2 };
  enum class ItemChangeType : int32_t { Get = 1, Consume = 2, Redeem = 3 };

  class ClassSession {
   public:
    void Start();
    void End(std::optional<Json> extraData = std::nullopt);
    int64_t startTime = 0;  // analytics-clock milliseconds
    int32_t startStage = 0, startLevel = 0, startVipLevel = 0, startRoleId = 0;
    bool started = false;

   private:
    friend class API;
    API* api_ = nullptr;
  };

  class ClassStage {
   public:
    enum class Result : int32_t { Unknown = 0, Success = 1, Fail = 2, Abort = 3 };
    enum class ContinueType : int32_t { Unknown = 0, NotContinuing = 1, ConsumeItem = 2, Pay = 3 };
    void Start(int32_t stageCode, ContinueType continueType);
    void End(Result result, double grades, std::optional<Json> extraData = std::nullopt);
    int32_t StageCode = 0;
    double AccumulativeSpend = 0.0;
    int64_t startTime = 0;
    int32_t startLevel = 0, startVipLevel = 0, startRoleId = 0;
    ContinueType StageContinueType = ContinueType::Unknown;
    bool started = false;

   private:
    friend class API;
    API* api_ = nullptr;
  };

  class ClassCustomEvent {
   public:
    class CustomEvent {
     public:
      // A NaN statistic and a missing difference leave the stored ones.
      void Start(float stat = NAN, std::optional<std::string> diff = std::nullopt);
      void End(float stat = NAN, std::optional<std::string> diff = std::nullopt);
      void Log(float stat = NAN, std::optional<std::string> diff = std::nullopt) { End(stat, std::move(diff)); }
      int32_t EventKey = 0;
      float StatValue = 0.0f;
      std::string DiffValue;
      double startTime = 0.0, endTime = 0.0;  // ticks
      int64_t startDateTime = 0;              // analytics-clock milliseconds

     private:
      friend class API;
      void Set(float stat, std::optional<std::string> diff);
      API* api_ = nullptr;
    };

    CustomEvent& operator[](int32_t eventKey);
    std::size_t Count() const { return events_.size(); }

   private:
    friend class API;
    std::map<int32_t, CustomEvent> events_;
    API* api_ = nullptr;
  };

  static API& Inst();
  // Builders that queue on the given queue (tests); Inst uses VelkLog::Inst.
  explicit API(VelkLog& queue);
  API(const API&) = delete;
  API& operator=(const API&) = delete;

  void SetUserId(std::string_view userId);
  void SetChannel(std::string_view channel);
  void SetPublishVer(std::string_view publishVer);
  void SetCurrencyName(std::string_view currencyName);
  void SetCountry(std::string_view country);
  void SetRegion(std::string_view region);
  void SetDistributor(int32_t value) { distributor = value; }
  void SetRoleId(int32_t value) { roleId = value; }
  void SetLevel(int32_t value) { level = value; }
  void SetVipLevel(int32_t value) { vipLevel = value; }
  void SetExchangeRate(double value) { exchangeRate = value; }

  void FirstStart(int32_t openType, std::string_view fromId, std::string_view nickName, std::string_view openNickName,
                  Gender gender, int32_t birthdate, std::optional<Json> extraData = std::nullopt);
  void AppStart(std::optional<Json> extraData = std::nullopt);
  void CoinBalance(int32_t coinBackendId, double num);
  void ItemBalance(int32_t itemBackendId, double num);
  void CoinChange(int32_t coinBackendId, double changeNum, double resultBalance, int32_t reason);
  void ItemChange(int32_t itemBackendId, ItemChangeType changeType, double changeNum, double resultBalance,
                  int32_t reason, int32_t consumeCoinCode, double consumeCoinNum, int32_t extendId,
                  std::string_view userMemo);
  void ItemUpgrade(int32_t itemBackendId, int32_t itemSn, int32_t itemLv);

  std::string userId = "999999";
  std::string channel, publishVer, country, region, currencyName;
  int32_t distributor = 0, roleId = 0, level = 0, vipLevel = 0;
  double exchangeRate = 1.0;
  int32_t appStartInterval = 0;
  ClassCustomEvent CustomEvent;
  ClassSession Session;
  ClassStage Stage;

 private:
  // The five context keys, the texts as stored or through StringToUTF8.
  void Context(Json& record, bool utf8) const;
  // The device keys "DEV", "SysVer", "Resolution", "Network".
  static void Device(Json& record, bool utf8);
  void Push(std::string_view gameId, std::string_view cmdType, Json record);
  VelkLog& queue_;
};

}  // namespace Velk
