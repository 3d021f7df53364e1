// The socket session contract: sends pass only while connected, with the
// "[Send Message]" line, and the reply handler gets the reply; the app-wide
// slot answers with an unconnected session until it is filled.

#include "network/socket/SocketController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"

namespace {

using Engine::Json;
using Orvane::Network::Message;
using Orvane::Network::RecMessage;
using Orvane::Network::SocketController;
using State = SocketController::SocketState;

// Adds nothing but the inherited constructors, so a test can build a message straight from its
// system name, command and body.
class PlainMessage : public Message {
 public:
  using Message::Message;
};

// A session that records what it would put on the wire.
class RecordingSocket final : public SocketController {
 public:
  struct Sent {
    std::string cmd;
    Json body;
    std::string sysname;
    DelMessage handler;
  };

  SocketState State() const override { return state; }
  // Only the state changes here, since no real connection is behind the recording. CLOSING is one
  // of the states in which Send refuses.
  void ForceDisconnect() override { state = SocketState::CLOSING; }

  // Public so that a test can set the state before sending. It starts as OPEN, which lets tests
  // that are not about states send at once.
  SocketState state = SocketState::OPEN;
  std::vector<Sent> sent;

 protected:
  // Send calls this after its own state check, so the length of the sent list tells whether a
  // message got through. The handler is kept and not called, because no reply ever arrives here.
  void SendCmd(const std::string& cmd, const Json& body, const std::string& sysname, DelMessage handler) override {
    sent.push_back({cmd, body, sysname, std::move(handler)});
  }
};

struct StateCase {
  const char* name;
  State state;
  bool sent;
};

TEST(SocketController, SendsOnlyWhileConnectingOrOpen) {
  const StateCase cases[] = {
      {"None", State::None, false},       {"CONNECTING", State::CONNECTING, true}, {"OPEN", State::OPEN, true},
      {"CLOSING", State::CLOSING, false}, {"CLOSED", State::CLOSED, false},       {"RECONNECT", State::RECONNECT, false},
  };
  for (const StateCase& c : cases) {
    // A new capture and a new session for each state keep the counts at zero or one. Each state
    // must log exactly one of the two lines: the send line or the warning.
    EngineTest::LogCapture log;
    RecordingSocket socket;
    socket.state = c.state;
    socket.Send(PlainMessage("game", "leave", Json::parse(R"({"leaveID":"3"})")));
    EXPECT_EQ(socket.sent.size(), c.sent ? 1u : 0u) << c.name;
    EXPECT_EQ(log.Count(R"([Send Message]:Cmd:leave, Body:{"leaveID":"3"})"), c.sent ? 1 : 0) << c.name;
    EXPECT_EQ(log.Count("[Warning]Socket 沒有連缐 卻發送 Socket Msg"), c.sent ? 0 : 1) << c.name;
  }
}

TEST(SocketController, PassesCommandBodySystemAndTheReplyHandler) {
  RecordingSocket socket;
  std::vector<std::string> replies;
  socket.Send(PlainMessage("game", "strike", Json::parse(R"({"striker":"20"})")),
              [&](const RecMessage& reply) { replies.push_back(reply.Cmd()); });
  socket.Send(PlainMessage("game", "check", Json::object()));
  ASSERT_EQ(socket.sent.size(), 2u);
  EXPECT_EQ(socket.sent[0].cmd, "strike");
  EXPECT_EQ(socket.sent[0].sysname, "game");
  EXPECT_EQ(socket.sent[0].body, Json::parse(R"({"striker":"20"})"));
  ASSERT_TRUE(socket.sent[0].handler);
  // A message sent without a reply handler must arrive with an empty one, which tests as false,
  // not with some placeholder that could be called.
  EXPECT_FALSE(socket.sent[1].handler);
  // The test plays the server's part and calls the stored handler by hand, which proves that it is
  // the caller's own handler that was passed on.
  socket.sent[0].handler(RecMessage(Json::parse(R"({"cmd":"strike","ret":"strike","sn":1})")));
  EXPECT_EQ(replies, std::vector<std::string>{"strike"});
}

TEST(SocketController, TheEmptySlotRefusesEverySend) {
  // Null empties the slot, yet Socket() still returns a usable session, so callers need no null
  // check. Its warning differs in wording from the one of a session that is merely not connected.
  SocketController::SetSocket(nullptr);
  EngineTest::LogCapture log;
  SocketController& socket = SocketController::Socket();
  EXPECT_EQ(socket.State(), State::None);
  socket.Send(PlainMessage("game", "leave", Json::object()));
  EXPECT_EQ(log.Count("[Warning]網路沒有連缐 卻發送 Socket Msg"), 1);
  EXPECT_FALSE(log.Contains("[Send Message]"));
  socket.ForceDisconnect();
  EXPECT_EQ(socket.State(), State::CLOSING);
  // The slot is shared by the whole process, so it is emptied again after the state was moved to
  // CLOSING.
  SocketController::SetSocket(nullptr);
}

TEST(SocketController, TheFilledSlotAnswersWithItsSession) {
  auto recording = std::make_shared<RecordingSocket>();
  SocketController::SetSocket(recording);
  EXPECT_EQ(&SocketController::Socket(), recording.get());
  SocketController::Socket().Send(PlainMessage("game", "leave", Json::object()));
  EXPECT_EQ(recording->sent.size(), 1u);
  SocketController::SetSocket(nullptr);
  // The local shared pointer still keeps the recording alive here, so its address cannot have been
  // reused and the comparison means something.
  EXPECT_NE(&SocketController::Socket(), recording.get());
}

}  // namespace
