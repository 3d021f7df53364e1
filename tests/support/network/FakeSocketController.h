#pragma once
// FakeSocketController: a socket session of the game that talks to the test
// relay (TableRelay) over a LineChannel instead of the game server, with the
// same contract as the real one, so that table play runs unchanged on it.
//
// Requests go out as one JSON line {"cmd", "sn", "data", "sys"} with serial
// numbers from 1. A request sent with a reply handler waits for the reply,
// the line whose "ret" is the request's command and whose "sn" is its
// serial number; the handler gets it once (the relay answers every request
// it takes). Every received JSON object, a reply after its handler, is then
// raised on OnMessage, as the real session does. Received lines are read
// only in Pump (the session's Update, which the network manager runs once
// per frame), so OnMessage and the reply handlers run on the frame thread.
// A line that is not a JSON object is dropped with a warning.
//
// The state is OPEN from construction (the relay's link exists already);
// ForceDisconnect sets CLOSING, closes the link and gives each waiting reply
// handler its request back with the lost-connection code (RecMessage::
// kNotConnected), so none waits for ever. From then on sends are refused.
//
// Main thread only.

#include <cstdint>
#include <map>
#include <string>

#include "network/socket/SocketController.h"
#include "support/network/LineChannel.h"

namespace NetworkTest {

class FakeSocketController final : public Orvane::Network::SocketController {
 public:
  static constexpr const char* MALFORMED_WARNING = "[FakeSocket] dropped a line that is not a JSON object: ";

  explicit FakeSocketController(LineChannel link);
  ~FakeSocketController() override;

  SocketState State() const override { return state_; }
  void ForceDisconnect() override;
  void Update() override { Pump(); }

  // Reads what has arrived and hands it on; returns the number of lines read.
  int Pump();
  // Blocks until a line has arrived for Pump, the link has closed or
  // timeoutMs has passed (negative: no bound); true when there is a line.
  bool WaitForInput(int timeoutMs) { return link_.WaitForLines(timeoutMs); }

  int32_t LastSerial() const { return serial_; }
  std::size_t WaitingReplies() const { return waiting_.size(); }

 protected:
  void SendCmd(const std::string& cmd, const Engine::Json& body, const std::string& sysname,
               DelMessage handler) override;

 private:
  struct Waiting {
    Engine::Json request;
    DelMessage handler;
  };

  LineChannel link_;
  SocketState state_ = SocketState::OPEN;
  int32_t serial_ = 0;
  std::map<int32_t, Waiting> waiting_;
};

}  // namespace NetworkTest
