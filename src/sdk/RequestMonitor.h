#pragma once
// VelkClient::RequestMonitor: the time-out watch over the platform requests
// in flight, a singleton component on the SDK's root object.
//
// A request with a positive time-out adds its record when its exchange
// starts. On every frame the monitor walks the records in the order they
// were added; a record older (on the scaled game clock, so a paused game
// pauses the watch) than its time-out leaves the list and its callback gets
// Timeout with the record's data. A request whose exchange ends takes its own
// record off (RemoveRecord with the id AddRequest gave); when the record is
// already gone, the Timeout was its one result and the late outcome is
// dropped. RemoveRequest(sn) takes off the first record of a serial number,
// for callers that have no id. Main thread only.

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "sdk/VelkClient.h"
#include "sdk/VelkSingletonBehavior.h"

namespace Velk {

class VelkClient::RequestMonitor : public VelkSingletonBehavior<VelkClient::RequestMonitor> {
 public:
  struct Request {
    float requestTime = 0.0f;
    float timeout = 0.0f;
    std::shared_ptr<VelkConnModule> connModule;
    VelkCallback callback;
    std::optional<Json> velkData;
    std::string velkType;
    std::string sn;
    std::optional<Json> extraLocalData;
  };

  // Appends the record and gives its id; VelkException "AddRequest fail:
  // timeout must > 0" for a negative time-out.
  uint64_t AddRequest(Request record);
  bool RemoveRecord(uint64_t id);
  bool RemoveRequest(const std::string& sn);
  std::size_t Count() const { return records_.size(); }

 protected:
  void OnUpdate() override;

 private:
  struct Entry {
    uint64_t id;
    Request record;
  };
  std::list<Entry> records_;
  uint64_t nextId_ = 1;
};

}  // namespace Velk
