// The strike, time-out, end and leave bodies against golden, the strike's
// reasons for malformed bodies, and the messages' log text.

#include <gtest/gtest.h>

#include <string>

#include "GoldenJson.h"
#include "engine/RuntimeFixture.h"
#include "tableplay/messages/InGameMessage.h"
#include "tableplay/messages/TableData.h"
#include "tableplay/messages/TableEndMessage.h"
#include "tableplay/messages/TableLeaveMessage.h"
#include "tableplay/messages/TableTimeOutMessage.h"

namespace {

using Engine::Json;
using FixedMath::Fix64;
using FixedMath::Fix64Vec3;
using MessagesTest::Golden;
using MessagesTest::Text;
using Orvane::PoolControl::InGameMessage;
using Orvane::PoolControl::TableData;
using Orvane::PoolControl::TableEndMessage;
using Orvane::PoolControl::TableLeaveMessage;
using Orvane::PoolControl::TableTimeOutMessage;
using Orvane::PoolPhysics::Fix64PhysImpulse;
using StrikeData = TableData::StrikeData;

// The strike of strike.json.
StrikeData GoldenStrike() {
  StrikeData strike;
  // Taking 4294967296 raw units as one, this is (0.5, 0, -9.25).
  strike.cueBallPos = Fix64Vec3(Fix64::FromRaw(int64_t{1} << 31), Fix64::Zero, Fix64::FromRaw(-(int64_t{37} << 30)));
  strike.aimDirection = {0.6f, 0.0f, 0.8f};
  strike.sidingPoint = {0.125f, -0.5f};
  strike.depressed = 0.1f;
  strike.powerPerc = 0.75f;
  strike.timing = 6.2f;
  // The linear part has a raw z one unit beyond minus twice 4294967296, and the angular x
  // 0x55555555 is a third of it cut off. Both come back equal only if the decimal texts in the
  // body carry every raw bit.
  strike.impulse = Fix64PhysImpulse(
      Fix64Vec3(Fix64::FromRaw(int64_t{3} << 31), Fix64::Zero, Fix64::FromRaw(-((int64_t{2} << 32) + 1))),
      Fix64Vec3(Fix64::FromRaw(0x55555555), Fix64::Zero, Fix64::FromRaw(-(int64_t{13} << 30))));
  return strike;
}

// Writing and reading are checked separately against the same golden body, so a mistake made alike
// in both directions still shows.
TEST(StrikeMessage, TheBodyIsWrittenAndReadAsGolden) {
  const StrikeData strike = GoldenStrike();
  // The striker's id is passed in and is not compared after reading; only the text comparison
  // below covers it.
  const InGameMessage message("game", "strike", strike.ToBody("20"));
  EXPECT_EQ(Text(message.Body()), Text(Golden("strike.json")));
  StrikeData read;
  std::string error;
  ASSERT_TRUE(StrikeData::TryRead(Golden("strike.json"), read, error)) << error;
  EXPECT_EQ(read.cueBallPos, strike.cueBallPos);
  // The single-precision members are compared exactly: 0.6f or 6.2f must come back as the same
  // float, not merely a close one.
  EXPECT_EQ(read.aimDirection, strike.aimDirection);
  EXPECT_EQ(read.sidingPoint, strike.sidingPoint);
  EXPECT_EQ(read.depressed, strike.depressed);
  EXPECT_EQ(read.powerPerc, strike.powerPerc);
  EXPECT_EQ(read.timing, strike.timing);
  EXPECT_EQ(read.impulse, strike.impulse);
}

// One case spoils one member of the golden strike; reason is a part of the expected message.
struct BadStrike {
  const char* name;
  const char* key;
  const char* value;  // JSON put in place of the golden member, or null to drop it
  const char* reason;
};

TEST(StrikeMessage, ReportsMissingAndMalformedMembers) {
  // Positions and impulses have to be arrays of decimal texts, so plain numbers and exponents are
  // refused, and 3000000000 lies above the 2147483648 that 64 bits with 32 fraction bits can
  // reach. The aim, spin point, elevation, power and phase work the other way round: they have to
  // be JSON numbers, and "0.1" as text is refused.
  const BadStrike cases[] = {
      {"no position", "cueBallPos", nullptr, "missing \"cueBallPos\""},
      {"position of two", "cueBallPos", R"(["1", "2"])", "cueBallPos: expected an array of 3"},
      {"position of numbers", "cueBallPos", R"([1, 2, 3])", "cueBallPos: [0]: expected a decimal text"},
      {"position not a decimal", "cueBallPos", R"(["1", "nan", "3"])", "cueBallPos: [1]: \"nan\" is not a decimal"},
      {"position beyond the range", "cueBallPos", R"(["1", "2", "3000000000"])", "outside the fixed-point range"},
      {"impulse with an exponent", "linearImpulse", R"(["1e3", "0", "0"])", "linearImpulse: [0]"},
      {"impulse of four", "angularImpulse", R"(["0", "0", "0", "0"])", "angularImpulse: expected an array of 3"},
      {"no angular impulse", "angularImpulse", nullptr, "missing \"angularImpulse\""},
      {"aim of two", "aimDirection", "[0.6, 0.8]", "aimDirection: expected an array of 3"},
      {"aim beyond single precision", "aimDirection", "[1e39, 0, 0]", "not a finite single-precision number"},
      {"spin point of three", "sidingPoint", "[0, 0, 0]", "sidingPoint: expected an array of 2"},
      {"elevation as text", "depressed", R"("0.1")", "depressed: expected a number"},
      {"no power", "powerPerc", nullptr, "missing \"powerPerc\""},
      {"phase beyond single precision", "timing", "-1e300", "timing: not a finite"},
  };
  for (const BadStrike& c : cases) {
    // The golden body is loaded anew for each case, so exactly one member is wrong and the reason
    // cannot stem from an earlier case.
    Json body = Golden("strike.json");
    if (c.value != nullptr) {
      body[c.key] = Json::parse(c.value);
    } else {
      body.erase(c.key);
    }
    StrikeData read = GoldenStrike();
    // A marker that differs from the golden 6.2: if a failing read had already stored the body's
    // timing, the check at the end of the loop would see it.
    read.timing = 1.0f;
    std::string error;
    EXPECT_FALSE(StrikeData::TryRead(body, read, error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    EXPECT_EQ(read.timing, 1.0f) << c.name;
  }
  StrikeData read;
  std::string error;
  EXPECT_FALSE(StrikeData::TryRead(Json("strike"), read, error));
  // Compared whole, since a body that is no object has no member name to put in front.
  EXPECT_EQ(error, "the strike is not an object");
}

// The two directions carry different members, so the class has a constructor for sending, from
// striker and turn, and one that reads a received body. A sent body cannot stand in for a received
// one here.
TEST(TimeOutMessage, SentWithStrikerAndTurnReadWithPlayerAndNextPlayer) {
  const TableTimeOutMessage sent("20", 4);
  EXPECT_EQ(sent.Cmd(), "timeout");
  EXPECT_EQ(Text(sent.Body()), Text(Golden("timeout_sent.json")));
  const TableTimeOutMessage received(Golden("timeout_received.json"));
  EXPECT_EQ(received.player, "20");
  EXPECT_EQ(received.next_player, "3");
}

TEST(EndMessage, ReadsTheWinnerAndTheGold) {
  const TableEndMessage end(Golden("end.json"));
  EXPECT_EQ(end.winnerID, "3");
  EXPECT_EQ(end.reason, 2);
  EXPECT_EQ(end.add_gold, 150);
  EXPECT_EQ(end.result_gold, 1650);
}

TEST(LeaveMessage, IsWrittenAndReadAsGolden) {
  const TableLeaveMessage sent("3");
  EXPECT_EQ(sent.Cmd(), "leave");
  EXPECT_EQ(Text(sent.Body()), Text(Golden("leave.json")));
  // The reading constructor takes the very body that was sent, as the leave message has the same
  // form both ways.
  EXPECT_EQ(TableLeaveMessage(Golden("leave.json")).leaveID, "3");
}

// The start of name is more than a label: it selects the message class that reads the body.
struct BadBody {
  const char* name;
  const char* json;
  const char* reason;
};

TEST(ReplyMessages, ReportBodiesThatCannotBeRead) {
  const BadBody cases[] = {
      {"time-out as text", R"("20")", "the timeout body is not an object"},
      {"time-out player as a number", R"({"player": 20})", "player: expected a string"},
      {"end as an array", "[]", "the end body is not an object"},
      {"end gold as text", R"({"winnerID": "3", "add_gold": "150"})", "add_gold: expected an integer"},
      {"leave id as a number", R"({"leaveID": 3})", "leaveID: expected a string"},
  };
  for (const BadBody& c : cases) {
    std::string error;
    TableTimeOutMessage timeout;
    TableEndMessage end;
    TableLeaveMessage leave;
    const Json json = Json::parse(c.json);
    // A name starting with "time-out" or "end" picks that reader, and anything else falls through
    // to the leave message. A new case has to be named accordingly, or it is read by the wrong
    // class.
    const bool read = std::string(c.name).starts_with("time-out") ? TableTimeOutMessage::TryRead(json, timeout, error)
                      : std::string(c.name).starts_with("end")    ? TableEndMessage::TryRead(json, end, error)
                                                                  : TableLeaveMessage::TryRead(json, leave, error);
    EXPECT_FALSE(read) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

// The body is printed as compact JSON, with ids in quotes and the turn as a bare number.
TEST(TableMessage, ReadsInTheLogAsSystemCommandAndBody) {
  EXPECT_EQ(TableLeaveMessage("3").ToString(), R"(Sys:game, Cmd:leave, Body:{"leaveID":"3"})");
  EXPECT_EQ(TableTimeOutMessage("20", 4).ToString(), R"(Sys:game, Cmd:timeout, Body:{"striker":"20","turn":4})");
}

// Unlike the strike, where a missing member is an error, the time-out reads an empty object
// without a fault, so nothing may be logged. The capture is made first to see the constructor's
// messages.
TEST(TableMessage, AMissingTimeOutMemberReadsEmpty) {
  EngineTest::LogCapture log;
  const TableTimeOutMessage received(Json::object());
  EXPECT_EQ(received.player, "");
  EXPECT_EQ(received.next_player, "");
  EXPECT_TRUE(log.Entries().empty());
}

}  // namespace
