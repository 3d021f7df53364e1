/*
 * Turns table commands into numbered JSON lines and pairs the lines that come back with the
 * handlers waiting for them. SendCmd files a handler in waiting_ under its serial number, Pump
 * takes it out when the reply arrives, and ForceDisconnect empties what is left. Both take the
 * entry out before running its handler, so a handler may send or disconnect without disturbing a
 * map in use.
 */
#include "support/network/FakeSocketController.h"

#include <utility>
#include <vector>

#include "engine/Log.h"

namespace NetworkTest {

using Engine::Json;
using Orvane::Network::RecMessage;

FakeSocketController::FakeSocketController(LineChannel link) : link_(std::move(link)) {}

FakeSocketController::~FakeSocketController() = default;

void FakeSocketController::SendCmd(const std::string& cmd, const Json& body, const std::string& sysname,
                                   DelMessage handler) {
  const int32_t sn = ++serial_;
  Json request = {{"cmd", cmd}, {"sn", sn}, {"data", body}, {"sys", sysname}};
  // A refused write runs the handler at once, inside SendCmd, and files nothing; the serial number
  // is spent all the same.
  if (!link_.Write(request.dump())) {
    if (handler) handler(RecMessage(request, 0.0, RecMessage::kNotConnected));
    return;
  }
  if (handler) waiting_.emplace(sn, Waiting{std::move(request), std::move(handler)});
}

int FakeSocketController::Pump() {
  const std::vector<std::string> lines = link_.ReadLines();
  for (const std::string& line : lines) {
    Json json = Json::parse(line, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
      Engine::Log::Warning(std::string(MALFORMED_WARNING) + line);
      continue;
    }
    if (json.contains("ret")) {
      const auto sn = json.find("sn");
      const auto it = sn != json.end() && sn->is_number_integer() ? waiting_.find(sn->get<int32_t>()) : waiting_.end();
      // The serial number alone is not enough: a reply naming another command leaves the handler
      // waiting.
      if (it != waiting_.end() && json["ret"] == it->second.request["cmd"]) {
        DelMessage handler = std::move(it->second.handler);
        waiting_.erase(it);
        handler(RecMessage(json, 0.0, RecMessage::kSuccess));
      }
    }
    OnMessage.Invoke(RecMessage(json));
  }
  return static_cast<int>(lines.size());
}

void FakeSocketController::ForceDisconnect() {
  state_ = SocketState::CLOSING;
  link_.Close();
  std::map<int32_t, Waiting> waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& [sn, w] : waiting) w.handler(RecMessage(w.request, 0.0, RecMessage::kNotConnected));
}

}  // namespace NetworkTest
