// The test relay of the in-match messages, through two fake socket sessions
// over pipes: what reaches the other player, what comes back to the sender
// (actions and strikes, never a check), the time-out's translation, the end
// on agreeing final checks, on a leave and at the one final check of a match
// against the computer, the table set-up each side reads, replies, and what
// is dropped with a warning.

#include "support/network/TableRelay.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "network/DataManager.h"
#include "support/network/FakeSocketController.h"
#include "support/network/LineChannel.h"
#include "support/network/MatchMakingStandIn.h"
#include "tableplay/messages/TableLeaveMessage.h"
#include "tableplay/messages/TableMessage.h"
#include "tableplay/messages/TableTimeOutMessage.h"

namespace {

using Engine::Json;
using NetworkTest::FakeSocketController;
using NetworkTest::LineChannel;
using NetworkTest::TableRelay;
using Orvane::Network::RecMessage;
using Orvane::PoolControl::TableMessage;

// Seats one or two fake sessions at a relay, each over a pipe pair of its own, and checks what
// every seat has seen once a message has gone round. A session's listener appends what arrives to
// its Device, but nothing moves until the relay and then the sessions are pumped, which Exchange
// does in that order. Tests that loop over cases replace the relay and the devices they use for
// each case. Two tests write raw lines into a pipe end instead, so that malformed text can be
// sent.
struct Seen {
  std::string cmd;
  Json data;
  Json whole;
};

// One device: its session and what it has received.
struct Device {
  // Null until a test seats the device, and null throughout for the second device of a match
  // against the computer, so loops over both devices have to test it.
  std::unique_ptr<FakeSocketController> socket;
  std::vector<Seen> seen;

  // Copies the matching messages in their order of arrival. A reply has no command of its own, so
  // an empty text picks out the replies.
  std::vector<Seen> Of(const std::string& cmd) const {
    std::vector<Seen> out;
    for (const Seen& s : seen) {
      if (s.cmd == cmd) out.push_back(s);
    }
    return out;
  }
};

TableMessage Msg(const std::string& cmd, Json body) { return TableMessage(TableMessage::GAME_SYSTEM, cmd, std::move(body)); }

// The "end_data" with its winner is what marks a check as final; a check within the match comes
// without it.
Json FinalCheck(const std::string& winner) { return {{"turn", 7}, {"check", 12}, {"end_data", {{"winner", winner}}}}; }

class TableRelayTest : public ::testing::Test {
 protected:
  // Seats "100" and "200" (or "100" against the computer "AI01").
  void Seat(bool aiMatch = false) {
    const int count = aiMatch ? 1 : 2;
    const char* ids[] = {"100", "200"};
    for (int i = 0; i < count; ++i) {
      auto [deviceEnd, relayEnd] = LineChannel::MakePair();
      relay.Join(ids[i], std::move(relayEnd));
      // The listener below keeps this reference beyond the loop. It stays valid because the
      // devices are elements of a member array: a new case assigns over them and leaves their
      // addresses as they are.
      Device& device = devices[i];
      device.socket = std::make_unique<FakeSocketController>(std::move(deviceEnd));
      device.socket->OnMessage.Add(&device, [&device](const RecMessage& m) {
        device.seen.push_back({m.cmd, m.body, m.json});
      });
    }
    // The computer gets an id but no channel, so there is no second session to pump.
    if (aiMatch) relay.SetAiOpponent("AI01");
  }
  // The relay, then every device, once.
  void Exchange() {
    // The relay has to go first: it reads what the devices sent and writes its answers, which the
    // sessions then find waiting. The other way round, an answer would be seen only at the next
    // call.
    relay.Pump();
    for (Device& d : devices) {
      if (d.socket) d.socket->Pump();
    }
  }
  void SendFrom(int device, const TableMessage& message) {
    devices[device].socket->Send(message);
    Exchange();
  }

  // Declared ahead of the relay and the devices, so it is made before them and destroyed after
  // them, and the capture spans their whole life.
  EngineTest::LogCapture logs;
  TableRelay relay;
  Device devices[2];
};

struct DeliveryCase {
  const char* name;
  const char* cmd;
  Json body;
  bool echoed;
};

TEST_F(TableRelayTest, DeliversToTheOtherPlayerAndEchoesOnlyActionsAndStrikes) {
  const DeliveryCase cases[] = {
      {"action", "action", {{"striker", "100"}, {"act_name", "drag_power"}, {"act_data", {{"power_percentage", 0.5}}}},
       true},
      {"strike", "strike", {{"striker", "100"}, {"timing", 0.25}}, true},
      // A device takes every check it receives for the other side's: its own
      // coming back would open the turn change alone.
      {"check within the match", "check", {{"turn", 3}, {"check", 99}, {"next_player", "200"}}, false},
      {"final check", "check", FinalCheck("100"), false},
      {"leave", "leave", {{"leaveID", "100"}}, false},
  };
  for (const DeliveryCase& c : cases) {
    SCOPED_TRACE(c.name);
    TableRelay fresh;
    relay = std::move(fresh);
    // Clears the list as well as the session; otherwise Of would still count the messages of the
    // case before.
    devices[0] = Device{};
    devices[1] = Device{};
    Seat();
    SendFrom(0, Msg(c.cmd, c.body));

    const std::vector<Seen> other = devices[1].Of(c.cmd);
    ASSERT_EQ(other.size(), 1u);
    EXPECT_EQ(other[0].data, c.body);
    EXPECT_EQ(other[0].whole["sys"], "game");
    // A message handed on goes out under serial 0, whereas a reply carries the serial of the
    // request it answers.
    EXPECT_EQ(other[0].whole["sn"], 0);
    const std::vector<Seen> back = devices[0].Of(c.cmd);
    EXPECT_EQ(back.size(), c.echoed ? 1u : 0u);
    if (c.echoed) {
      EXPECT_EQ(back[0].data, c.body);
    }
  }
}

struct TimeOutCase {
  const char* name;
  const char* striker;
  const char* nextPlayer;
};

TEST_F(TableRelayTest, TurnsATimeOutIntoPlayerAndNextPlayerForTheOtherSide) {
  const TimeOutCase cases[] = {
      {"the sender ran out of time", "100", "200"},
      {"the sender reports the other's time-out", "200", "100"},
  };
  for (const TimeOutCase& c : cases) {
    SCOPED_TRACE(c.name);
    relay = TableRelay();
    devices[0] = Device{};
    devices[1] = Device{};
    Seat();
    // The message names the striker and the turn but not who plays next. The relay takes the
    // player at the table who is not the striker, whoever sent the message: when 100 reports
    // striker "200", the next player is "100".
    SendFrom(0, Orvane::PoolControl::TableTimeOutMessage(c.striker, 4));

    const std::vector<Seen> other = devices[1].Of("timeout");
    ASSERT_EQ(other.size(), 1u);
    // The whole body is compared, so the "striker" key and the turn number must not be passed on.
    EXPECT_EQ(other[0].data, (Json{{"player", c.striker}, {"next_player", c.nextPlayer}}));
    EXPECT_TRUE(devices[0].Of("timeout").empty());
  }
}

struct EndCase {
  const char* name;
  bool aiMatch;
  std::vector<std::pair<int, Json>> sent;  // device, "check" or "leave" body
  // Empty when the match has to go on; then no seat may receive an "end".
  std::optional<std::string> winner;
  // 0 for an end by final checks, 1 for an end by a leave. It is not looked at when there is no
  // winner.
  int reason;
};

TEST_F(TableRelayTest, EndsOnAgreeingFinalChecksOnALeaveAndAtTheComputerMatchsFinalCheck) {
  const Json leave100 = {{"leaveID", "100"}};
  const EndCase cases[] = {
      {"both final checks name 100", false, {{0, FinalCheck("100")}, {1, FinalCheck("100")}}, "100", 0},
      {"both final checks name 200, the loser's first", false, {{0, FinalCheck("200")}, {1, FinalCheck("200")}}, "200", 0},
      {"one final check alone", false, {{0, FinalCheck("100")}}, std::nullopt, 0},
      {"final checks that disagree", false, {{0, FinalCheck("100")}, {1, FinalCheck("200")}}, std::nullopt, 0},
      {"a check within the match", false, {{0, {{"turn", 2}}}, {1, {{"turn", 2}}}}, std::nullopt, 0},
      {"100 leaves", false, {{0, leave100}}, "200", 1},
      {"a leave after the end changes nothing", false,
       {{0, FinalCheck("100")}, {1, FinalCheck("100")}, {1, {{"leaveID", "200"}}}}, "100", 0},
      {"the computer match's one final check", true, {{0, FinalCheck("AI01")}}, "AI01", 0},
      {"leaving the computer match", true, {{0, leave100}}, "AI01", 1},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    relay = TableRelay();
    devices[0] = Device{};
    devices[1] = Device{};
    Seat(c.aiMatch);
    // The body picks the command: one with "leaveID" goes out as a leave, any other as a check.
    // Each message is exchanged before the next is sent, so the relay sees them in the order of
    // the table.
    for (const auto& [device, body] : c.sent) SendFrom(device, Msg(body.contains("leaveID") ? "leave" : "check", body));

    EXPECT_EQ(relay.Winner(), c.winner);
    for (const Device& d : devices) {
      if (!d.socket) continue;
      const std::vector<Seen> ends = d.Of("end");
      // Exactly one "end" for each seat. In the case where 200 leaves after both final checks
      // named 100, a second one would make the count 2.
      ASSERT_EQ(ends.size(), c.winner ? 1u : 0u);
      if (c.winner) {
        // When 100 leaves, for example, both seats must read winner "200" with reason 1, the one
        // who left included. The gold fields are there but stay 0.
        EXPECT_EQ(ends[0].data,
                  (Json{{"winnerID", *c.winner}, {"reason", c.reason}, {"add_gold", 0}, {"result_gold", 0}}));
      }
    }
  }
}

TEST_F(TableRelayTest, FinalChecksThatDisagreeAreLogged) {
  Seat();
  SendFrom(0, Msg("check", FinalCheck("100")));
  // Only this second check can bring out the warning: after the first, the relay has one name and
  // nothing to compare it with.
  SendFrom(1, Msg("check", FinalCheck("200")));
  EXPECT_TRUE(logs.Contains("[Relay] the final checks name different winners: 100 and 200"));
}

TEST_F(TableRelayTest, TheComputerMatchDeliversNothingAndEchoesStrikes) {
  Seat(true);
  SendFrom(0, Msg("strike", {{"striker", "100"}}));
  SendFrom(0, Orvane::PoolControl::TableTimeOutMessage("100", 2));
  SendFrom(0, Msg("check", {{"turn", 2}}));
  EXPECT_EQ(devices[0].Of("strike").size(), 1u);
  EXPECT_TRUE(devices[0].Of("timeout").empty());
  EXPECT_TRUE(devices[0].Of("check").empty());
  // The time-out and the check got no answer, but they were not dropped: the relay has logged all
  // three messages in the order sent, which puts the time-out at index 1.
  ASSERT_EQ(relay.ReceivedLog().size(), 3u);
  EXPECT_EQ(relay.ReceivedLog()[1].cmd, "timeout");
}

struct SetUpCase {
  const char* name;
  bool aiMatch;
  const char* style;
  Orvane::PoolControl::GameType gameType;
};

TEST_F(TableRelayTest, EachSeatReadsItsOwnSideOfTheTableSetUp) {
  const SetUpCase cases[] = {
      {"8-ball between two devices", false, "normal", Orvane::PoolControl::GameType::VS},
      {"9-ball between two devices", false, "normal_9", Orvane::PoolControl::GameType::VS},
      {"8-ball against the computer", true, "normal", Orvane::PoolControl::GameType::AI},
  };
  for (const SetUpCase& c : cases) {
    SCOPED_TRACE(c.name);
    relay = TableRelay();
    devices[0] = Device{};
    devices[1] = Device{};
    Seat(c.aiMatch);
    // The starter's id is handed on as given. Nobody in the computer match is called "200", yet
    // the record there must name it as well.
    relay.InitTable(c.style, 4711, "200");
    Exchange();
    const char* self[] = {"100", "200"};
    for (int i = 0; i < (c.aiMatch ? 1 : 2); ++i) {
      const std::vector<Seen> init = devices[i].Of("init_table");
      ASSERT_EQ(init.size(), 1u);
      // A new hub for each seat, so that a record stored for the first cannot pass for the
      // second's.
      Orvane::Network::DataManager hub;
      std::string error;
      ASSERT_TRUE(NetworkTest::MatchMakingStandIn::StoreTableRecord(RecMessage(init[0].whole), hub, error)) << error;
      const auto record = hub.tableData;
      ASSERT_TRUE(record && record->player_info && record->opponent_info);
      EXPECT_EQ(record->table_style, c.style);
      EXPECT_EQ(record->player_info->velk_id, self[i]);
      // With two devices, 1 - i is the other seat: seat 0 must find "200" as its opponent and seat
      // 1 must find "100".
      EXPECT_EQ(record->opponent_info->velk_id, c.aiMatch ? "AI01" : self[1 - i]);
      EXPECT_EQ(record->start_id, "200");
      EXPECT_EQ(record->ball_factor, 4711);
      EXPECT_EQ(record->GetGameType(), c.gameType);
    }
  }
}

TEST_F(TableRelayTest, AnswersARequestSoItsReplyHandlerRunsOnce) {
  Seat();
  std::vector<RecMessage> replies;
  devices[0].socket->Send(Msg("strike", {{"striker", "100"}}), [&](const RecMessage& r) { replies.push_back(r); });
  Exchange();
  // The first exchange already brings the reply; the second is there to show that the handler does
  // not run again.
  Exchange();
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(replies[0].errorCode, RecMessage::kSuccess);
  // A reply names the command it answers under "ret" instead of "cmd", which is why its own
  // command reads as empty.
  EXPECT_EQ(replies[0].json["ret"], "strike");
  EXPECT_EQ(replies[0].json["sn"], devices[0].socket->LastSerial());
  EXPECT_EQ(devices[0].socket->WaitingReplies(), 0u);
  // The reply reaches the session's listeners too, after its handler, with
  // no command of its own; the echo is the strike.
  ASSERT_EQ(devices[0].seen.size(), 2u);
  EXPECT_EQ(devices[0].Of("").size(), 1u);
  EXPECT_EQ(devices[0].Of("strike").size(), 1u);
}

TEST_F(TableRelayTest, ADisconnectGivesAWaitingHandlerTheLostConnectionAndRefusesLaterSends) {
  Seat();
  std::vector<int32_t> codes;
  devices[0].socket->Send(Msg("strike", {{"striker", "100"}}), [&](const RecMessage& r) { codes.push_back(r.errorCode); });
  // No exchange has taken place since the send, so the reply cannot have come. The waiting handler
  // is called during this very call, with the code for a lost connection.
  devices[0].socket->ForceDisconnect();
  EXPECT_EQ(codes, (std::vector<int32_t>{RecMessage::kNotConnected}));
  EXPECT_EQ(devices[0].socket->State(), FakeSocketController::SocketState::CLOSING);
  // Refused because the session is closing: the relay's log below stays at one entry and the other
  // device sees no check.
  devices[0].socket->Send(Msg("check", {{"turn", 1}}));
  Exchange();
  EXPECT_EQ(relay.ReceivedLog().size(), 1u);  // the strike left before the disconnect
  EXPECT_TRUE(devices[1].Of("check").empty());
}

struct MalformedCase {
  const char* name;
  const char* line;
  // Looked for within the log, so the beginning is enough, as in the case with a number for its
  // command.
  const char* warning;
};

TEST_F(TableRelayTest, DropsAMalformedMessageWithAWarningNamingTheSender) {
  const MalformedCase cases[] = {
      {"not JSON", "{\"cmd\": \"strike\"", "[Relay] dropped a malformed message from 100: not a JSON object"},
      {"an array", "[1, 2]", "[Relay] dropped a malformed message from 100: not a JSON object"},
      {"no command", R"({"sn": 1, "data": {}})", "[Relay] dropped a malformed message from 100: no text \"cmd\""},
      {"a number as command", R"({"cmd": 5, "data": {}})", "[Relay] dropped a malformed message from 100: no text"},
      {"a text body", R"({"cmd": "strike", "sn": 1, "data": "x"})",
       "[Relay] dropped a malformed message from 100 (strike): \"data\" is not an object"},
      {"no body", R"({"cmd": "action", "sn": 1})",
       "[Relay] dropped a malformed message from 100 (action): \"data\" is not an object"},
      {"a time-out without a turn", R"({"cmd": "timeout", "sn": 1, "data": {"striker": "100"}})",
       "[Relay] dropped a malformed message from 100 (timeout): needs a text \"striker\" and an integer \"turn\""},
      {"a time-out of a stranger", R"({"cmd": "timeout", "sn": 1, "data": {"striker": "999", "turn": 2}})",
       "[Relay] dropped a malformed message from 100 (timeout): \"striker\" names nobody at the table"},
      {"an unknown command", R"({"cmd": "teleport", "sn": 1, "data": {}})",
       "[Relay] dropped a malformed message from 100 (teleport): unknown command"},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.name);
    relay = TableRelay();
    devices[1] = Device{};
    // Seat 100 is a bare channel end without a session, because a session's Send builds its line
    // from a message and could not produce these texts.
    auto [rawEnd, relayEnd] = LineChannel::MakePair();
    relay.Join("100", std::move(relayEnd));
    auto [deviceEnd, otherRelayEnd] = LineChannel::MakePair();
    relay.Join("200", std::move(otherRelayEnd));
    devices[1].socket = std::make_unique<FakeSocketController>(std::move(deviceEnd));
    Device& other = devices[1];
    other.socket->OnMessage.Add(&other, [&other](const RecMessage& m) { other.seen.push_back({m.cmd, m.body, m.json}); });
    // Each case needs its own capture: the first two expect the same warning, and the one from the
    // first would otherwise satisfy the second.
    EngineTest::LogCapture caseLogs;

    ASSERT_TRUE(rawEnd.Write(c.line));
    relay.Pump();
    other.socket->Pump();

    EXPECT_TRUE(caseLogs.Contains(c.warning));
    EXPECT_TRUE(other.seen.empty());
    // The received log holds accepted messages only, so a dropped one must leave no entry, nor may
    // it end the match.
    EXPECT_TRUE(relay.ReceivedLog().empty());
    EXPECT_FALSE(relay.Ended());
  }
}

TEST_F(TableRelayTest, TheSessionDropsALineThatIsNotAMessageWithAWarningAndPassesTheRestOn) {
  auto [deviceEnd, serverEnd] = LineChannel::MakePair();
  FakeSocketController socket(std::move(deviceEnd));
  std::vector<std::string> seen;
  socket.OnMessage.Add(&seen, [&seen](const RecMessage& m) { seen.push_back(m.cmd); });
  ASSERT_TRUE(serverEnd.Write("not json"));
  ASSERT_TRUE(serverEnd.Write(R"({"ret": "strike", "sn": 9, "data": {}})"));
  ASSERT_TRUE(serverEnd.Write(R"({"cmd": "end", "sn": 0, "data": {"winnerID": "100"}})"));
  // Pump counts the lines it has read, the malformed one included: three here, although only two
  // reach the listener.
  EXPECT_EQ(socket.Pump(), 3);
  EXPECT_TRUE(logs.Contains(std::string(FakeSocketController::MALFORMED_WARNING) + "not json"));
  // The empty text is the reply, which has no "cmd". It is passed to the listeners even though no
  // request with serial 9 is waiting for it.
  EXPECT_EQ(seen, (std::vector<std::string>{"", "end"}));
}

}  // namespace
