#pragma once
// A socket session for the app-wide slot that records what would go out.

#include <string>
#include <vector>

#include "network/socket/SocketController.h"

namespace MessagesTest {

class RecordingSocket final : public Orvane::Network::SocketController {
 public:
  struct Sent {
    std::string cmd;
    Engine::Json body;
    std::string sysname;
    bool withHandler = false;
  };

  SocketState State() const override { return state; }
  void ForceDisconnect() override { state = SocketState::CLOSING; }

  SocketState state = SocketState::OPEN;
  std::vector<Sent> sent;

 protected:
  void SendCmd(const std::string& cmd, const Engine::Json& body, const std::string& sysname,
               DelMessage handler) override {
    sent.push_back({cmd, body, sysname, static_cast<bool>(handler)});
  }
};

}  // namespace MessagesTest
