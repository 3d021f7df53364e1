/*
 * Runs one request step under the time-out monitor: StartWatched records and starts it, Finished
 * waits, and EndWatched settles whether the routine or the monitor reports the result. The id in
 * Watch links the two ends, with 0 meaning that no record was made.
 */
#include "sdk/WatchedExchange.h"

#include "engine/Time.h"
#include "sdk/ConnectionQuality.h"
#include "sdk/RequestMonitor.h"
#include "sdk/VelkDebug.h"
#include "sdk/VelkException.h"

namespace Velk::Watched {

void Call(const Exchange& x, ResultStatus status, const std::optional<Json>& data) {
  if (x.callback) x.callback(x.velkType, status, data, x.sn, x.conn, x.extraLocalData);
}

Watch StartWatched(const Exchange& x) {
  Watch watch;
  if (x.timeout > 0.0f) {
    if (VelkClient::RequestMonitor* monitor = VelkClient::RequestMonitor::Inst()) {
      watch.id = monitor->AddRequest(
          {Engine::Time::GameTime(), x.timeout, x.conn, x.callback, x.velkData, x.velkType, x.sn, x.extraLocalData});
    }
  }
  x.conn->getModule();
  return watch;
}

bool EndWatched(const Exchange& x, const Watch& watch) {
  // An unwatched step has no rival for its callback, so the routine goes on.
  if (x.timeout <= 0.0f || watch.id == 0) return true;
  VelkClient::RequestMonitor* monitor = VelkClient::RequestMonitor::Inst();
  return monitor != nullptr && monitor->RemoveRecord(watch.id);
}

Engine::WaitUntil Finished(const Exchange& x) {
  // The lambda holds its own shared_ptr, which keeps the connection alive while the wait polls it.
  return Engine::WaitUntil([conn = x.conn] { return conn->isDone(); });
}

void StartRecording() {
  if (auto* quality = VelkClient::ConnectionQuality::Inst()) quality->startRecording();
}
void EndRecording() {
  if (auto* quality = VelkClient::ConnectionQuality::Inst()) quality->endRecording();
}

std::optional<Json> DecodeOrLog(std::string_view reply) {
  try {
    return VelkClient::decodeRequest(reply);
  } catch (const VelkException& e) {
    // Cuts the prefix and error label off the front by length; a message shorter than the two
    // together would make substr throw std::out_of_range.
    VelkDebug::LogError(std::string_view(e.what()).substr(VelkDebug::prefixStr.size() + VelkDebug::errorStr.size()));
    return std::nullopt;
  }
}

}  // namespace Velk::Watched
