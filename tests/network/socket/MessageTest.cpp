// Outgoing and received socket messages: what each keeps of the JSON and how
// it reads in the log.

#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "network/socket/Message.h"
#include "network/socket/RecMessage.h"

namespace {

using Engine::Json;
using Orvane::Network::Message;
using Orvane::Network::RecMessage;

// Builds messages in both directions and checks the parts they keep. An outgoing message takes its
// body either as JSON or as an object such as Ping, whose JsonFields says which members are
// written. Received messages are made from a table of JSON shapes, well formed and odd, and from
// bare text, and are then compared field by field and as log text.
struct Ping {
  int32_t count = 0;
  static constexpr auto JsonFields() { return std::make_tuple(Engine::MakeJsonField("count", &Ping::count)); }
};

// Adds nothing to the inherited constructors, so the test sees the behaviour of Message itself.
class PlainMessage : public Message {
 public:
  using Message::Message;
};

TEST(Message, KeepsAJsonBodyAndTurnsAnObjectIntoItsJsonText) {
  const PlainMessage json("game", "check", Json::parse(R"({"turn": 3})"));
  EXPECT_EQ(json.SysName(), "game");
  EXPECT_EQ(json.Cmd(), "check");
  EXPECT_EQ(json.Body(), Json::parse(R"({"turn": 3})"));
  EXPECT_EQ(json.ToString(), R"(Cmd:check, Body:{"turn":3})");

  const PlainMessage object("game", "ping", Ping{5});
  // This Json is a text value, not a parsed tree: an object body is held as its JSON text, while
  // the JSON body above stays a tree.
  EXPECT_EQ(object.Body(), Json(R"({"count":5})"));
  EXPECT_EQ(object.ToString(), R"(Cmd:ping, Body:{"count":5})");
}

struct ReceivedCase {
  const char* name;
  const char* json;
  const char* sysname;
  const char* cmd;
  const char* body;  // the body's JSON text
};

TEST(RecMessage, ReadsSystemCommandAndBody) {
  const ReceivedCase cases[] = {
      {"object data", R"({"sys":"game","cmd":"check","sn":4,"data":{"turn":3}})", "game", "check", R"({"turn":3})"},
      {"text data", R"({"sys":"game","cmd":"leave","data":"gone"})", "game", "leave", R"("gone")"},
      {"number data as its text", R"({"sys":"game","cmd":"x","data":12})", "game", "x", R"("12")"},
      {"array data as its text", R"({"sys":"game","cmd":"x","data":[1,2]})", "game", "x", R"("[1,2]")"},
      {"no data", R"({"sys":"game","cmd":"ping"})", "game", "ping", "null"},
      {"no sys or cmd", R"({"data":{}})", "", "", "{}"},
      {"number cmd as its text", R"({"sys":"game","cmd":7})", "game", "7", "null"},
      {"not an object", R"([1,2])", "", "", "null"},
  };
  for (const ReceivedCase& c : cases) {
    const RecMessage message(Json::parse(c.json));
    EXPECT_EQ(message.SysName(), c.sysname) << c.name;
    EXPECT_EQ(message.Cmd(), c.cmd) << c.name;
    // The dump puts text in quotes, which is how the table tells the text "12" from the number 12.
    EXPECT_EQ(message.Body().dump(), c.body) << c.name;
    // The whole input is kept even where nothing could be read from it, as with the array, whose
    // body is null.
    EXPECT_EQ(message.json, Json::parse(c.json)) << c.name;
  }
}

TEST(RecMessage, FromTextHoldsOnlyTheBody) {
  // The text becomes the body as it is and is not parsed, so there is no JSON to keep.
  const RecMessage message(std::string("hello"));
  EXPECT_EQ(message.Body(), Json("hello"));
  EXPECT_TRUE(message.SysName().empty());
  EXPECT_TRUE(message.json.is_null());
}

TEST(RecMessage, ToStringGivesTheJsonTheErrorCodeAndTheCost) {
  const Json json = Json::parse(R"({"cmd":"strike","sn":9})");
  // On success the error code is left out; the timed-out message below shows it as -1, ahead of
  // the cost.
  EXPECT_EQ(RecMessage(json, 12.5, RecMessage::kSuccess).ToString(), R"({"cmd":"strike","sn":9} costTimeMS:12.5)");
  EXPECT_EQ(RecMessage(json, 3000, RecMessage::kTimedOut).ToString(),
            R"({"cmd":"strike","sn":9} errorCode:-1 costTimeMS:3000)");
}

}  // namespace
