#include "sdk/RequestMonitor.h"

#include <vector>

#include "engine/Time.h"
#include "sdk/VelkException.h"

namespace Velk {

uint64_t VelkClient::RequestMonitor::AddRequest(Request record) {
  if (record.timeout < 0.0f) throw VelkException("AddRequest fail: timeout must > 0");
  const uint64_t id = nextId_++;
  records_.push_back({id, std::move(record)});
  return id;
}

bool VelkClient::RequestMonitor::RemoveRecord(uint64_t id) {
  for (auto it = records_.begin(); it != records_.end(); ++it) {
    if (it->id == id) {
      records_.erase(it);
      return true;
    }
  }
  return false;
}

bool VelkClient::RequestMonitor::RemoveRequest(const std::string& sn) {
  for (auto it = records_.begin(); it != records_.end(); ++it) {
    if (it->record.sn == sn) {
      records_.erase(it);
      return true;
    }
  }
  return false;
}

void VelkClient::RequestMonitor::OnUpdate() {
  const float now = Engine::Time::GameTime();
  // The expired records leave the list first and their callbacks run after
  // the walk, so that a callback that adds or ends requests cannot upset it.
  std::vector<Request> expired;
  for (auto it = records_.begin(); it != records_.end();) {
    const Request& r = it->record;
    if (r.timeout >= 0.0f && now - r.requestTime > r.timeout) {
      expired.push_back(std::move(it->record));
      it = records_.erase(it);
    } else {
      ++it;
    }
  }
  for (const Request& r : expired) {
    if (r.callback) r.callback(r.velkType, ResultStatus::Timeout, r.velkData, r.sn, r.connModule, r.extraLocalData);
  }
}

}  // namespace Velk
