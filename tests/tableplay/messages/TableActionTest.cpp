// Relayed actions: each kind written and read against golden, and the
// reasons for received actions that cannot be played.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GoldenJson.h"
#include "network/socket/RecMessage.h"
#include "tableplay/messages/TableActionHelper.h"
#include "tableplay/messages/TableActionMessage.h"

namespace {

using Engine::Json;
using MessagesTest::Golden;
using MessagesTest::Text;
using Orvane::Network::RecMessage;
using Orvane::PoolControl::ActionName;
using Orvane::PoolControl::AdjustSiding;
using Orvane::PoolControl::CueBall;
using Orvane::PoolControl::DragPower;
using Orvane::PoolControl::RotateCue;
using Orvane::PoolControl::SetCueAngle;
using Orvane::PoolControl::TableAction;
using Orvane::PoolControl::TableActionHelper;
using Orvane::PoolControl::TableActionMessage;

// Wraps a body in the envelope of a game message. The command can be changed, so the same body can
// be offered under a command that is not an action.
RecMessage Received(const Json& body, const char* cmd = "action") {
  return RecMessage(Json::object({{"sys", "game"}, {"cmd", cmd}, {"data", body}}));
}

// One golden file serves both directions: the message built from name and data must equal it, and
// reading it must give back the same name and data.
struct GoldenCase {
  const char* file;
  ActionName name;
  std::shared_ptr<const TableAction> data;
};

TEST(TableAction, EveryKindIsWrittenAndReadAsGolden) {
  // A row for each of the five data classes used here and one for an action with none. A class is
  // not tied to one name: AdjustSiding also goes with adjust_siding, and CueBall with
  // move_cue_ball.
  const GoldenCase cases[] = {
      {"action_rotate_cue.json", ActionName::rotate_cue, std::make_shared<RotateCue>(std::array{0.6f, 0.0f, 0.8f})},
      {"action_adjust_siding_end.json", ActionName::adjust_siding_end,
       std::make_shared<AdjustSiding>(std::array{-0.25f, 0.5f})},
      {"action_set_cue_angle.json", ActionName::set_cue_angle, std::make_shared<SetCueAngle>(0.1f)},
      {"action_place_cue_ball.json", ActionName::place_cue_ball,
       std::make_shared<CueBall>(std::array{1.0f, 5.0f, 2.0f})},
      {"action_drag_power.json", ActionName::drag_power, std::make_shared<DragPower>(0.75f)},
      {"action_pick_cue_ball.json", ActionName::pick_cue_ball, nullptr},
  };
  for (const GoldenCase& c : cases) {
    // Takes a plain pointer; the case keeps ownership, and a null one stands for an action without
    // data.
    const TableActionMessage message("20", c.name, c.data.get());
    EXPECT_EQ(message.Cmd(), "action") << c.file;
    EXPECT_EQ(Text(message.Body()), Text(Golden(c.file))) << c.file;
    // Reads the golden file and not the message just built, so an error made alike in writing and
    // reading cannot cancel itself out.
    const auto read = TableActionHelper::GetTableAction(Received(Golden(c.file)));
    ASSERT_TRUE(read) << c.file;
    EXPECT_EQ(read->error, "") << c.file;
    EXPECT_EQ(read->name, c.name) << c.file;
    // Compares only whether data is present. It must stop the test on a mismatch, because the
    // block below uses both pointers.
    ASSERT_EQ(read->data != nullptr, c.data != nullptr) << c.file;
    if (c.data) {
      EXPECT_EQ(read->data->ToJson(), c.data->ToJson()) << c.file;
      // The form of std::equal with both end iterators also fails when the two have different
      // lengths, instead of reading past the shorter one.
      EXPECT_TRUE(std::equal(read->data->Values().begin(), read->data->Values().end(), c.data->Values().begin(),
                             c.data->Values().end()))
          << c.file;
    }
  }
}

// An empty result means that the message is no action at all. A broken action gives a result with
// an error instead, as the cases further down show.
TEST(TableAction, OnlyActionMessagesAreRead) {
  EXPECT_FALSE(TableActionHelper::GetTableAction(Received(Golden("action_rotate_cue.json"), "strike")));
  // A message made from plain text has no command, even if the text happens to be an action's
  // name.
  EXPECT_FALSE(TableActionHelper::GetTableAction(RecMessage(std::string("rotate_cue"))));
}

struct BadCase {
  const char* name;
  const char* body;  // the "data" of an "action"
  // Stays none when the name itself cannot be read. Once the name is known it is kept, even though
  // the data is then refused.
  ActionName expectedName;
  // A part of the expected error, not the whole: some rows give only the end of the text or just
  // the field's name.
  const char* reason;
};

TEST(TableAction, ReportsActionsThatCannotBePlayed) {
  // The name is judged before the data: the row without a name has an empty act_data as well, yet
  // the error is about act_name. Two rows turn on single precision. 1e39 exceeds the largest
  // float, about 3.4e38. 1e-30 fits in a float, but its square, 1e-60, does not, and the direction
  // is reported as zero.
  const BadCase cases[] = {
      {"body as text", R"("rotate_cue")", ActionName::none, "the action body is not an object"},
      {"no name", R"({"act_data": ""})", ActionName::none, "act_name: not an action name"},
      {"unknown name", R"({"act_name": "jump", "act_data": ""})", ActionName::none, "act_name"},
      {"the name none", R"({"act_name": "none", "act_data": ""})", ActionName::none, "act_name"},
      {"a name as its number", R"({"act_name": 0, "act_data": ""})", ActionName::none, "act_name"},
      {"missing data", R"({"act_name": "rotate_cue"})", ActionName::rotate_cue, "missing \"act_data\""},
      {"empty data", R"({"act_name": "drag_power", "act_data": ""})", ActionName::drag_power, "act_data: not JSON"},
      {"data as an object", R"({"act_name": "rotate_cue", "act_data": {"cue_angle": [0, 0, 1]}})",
       ActionName::rotate_cue, "act_data: expected a JSON text"},
      {"data not JSON", R"({"act_name": "rotate_cue", "act_data": "{cue_angle"})", ActionName::rotate_cue,
       "act_data: not JSON"},
      {"field missing", R"({"act_name": "rotate_cue", "act_data": "{}"})", ActionName::rotate_cue,
       "act_data: missing \"cue_angle\""},
      {"direction of two", R"({"act_name": "rotate_cue_end", "act_data": "{\"cue_angle\":[0,1]}"})",
       ActionName::rotate_cue_end, "act_data: cue_angle: expected an array of 3"},
      {"direction of four", R"({"act_name": "rotate_cue", "act_data": "{\"cue_angle\":[0,1,0,1]}"})",
       ActionName::rotate_cue, "act_data: cue_angle: expected an array of 3"},
      {"direction of texts", R"({"act_name": "rotate_cue", "act_data": "{\"cue_angle\":[\"0\",1,0]}"})",
       ActionName::rotate_cue, "expected a number"},
      {"zero direction", R"({"act_name": "rotate_cue", "act_data": "{\"cue_angle\":[0,0,0]}"})",
       ActionName::rotate_cue, "act_data: the aim direction is zero"},
      {"direction too short to normalise", R"({"act_name": "rotate_cue", "act_data": "{\"cue_angle\":[1e-30,0,0]}"})",
       ActionName::rotate_cue, "the aim direction is zero"},
      {"direction beyond single precision",
       R"({"act_name": "rotate_cue", "act_data": "{\"cue_angle\":[1e39,0,0]}"})", ActionName::rotate_cue,
       "not a finite single-precision number"},
      {"power beyond single precision", R"({"act_name": "drag_power", "act_data": "{\"power_percentage\":-1e40}"})",
       ActionName::drag_power, "not a finite single-precision number"},
      {"spin point of three", R"({"act_name": "adjust_siding", "act_data": "{\"side_position\":[0,0,0]}"})",
       ActionName::adjust_siding, "expected an array of 2"},
      {"elevation as an array", R"({"act_name": "set_cue_angle_end", "act_data": "{\"cue_angle\":[0.1]}"})",
       ActionName::set_cue_angle_end, "expected a number"},
      {"position of texts", R"({"act_name": "move_cue_ball", "act_data": "{\"ball_position\":\"1,5,2\"}"})",
       ActionName::move_cue_ball, "expected an array of 3"},
      {"pick with a malformed position", R"({"act_name": "pick_cue_ball", "act_data": "[1]"})",
       ActionName::pick_cue_ball, "expected a JSON object"},
  };
  for (const BadCase& c : cases) {
    // The outer body must be valid JSON in each row. Faults in the data sit inside act_data, which
    // is itself a text holding JSON and is parsed separately.
    const auto read = TableActionHelper::GetTableAction(Received(Json::parse(c.body)));
    ASSERT_TRUE(read) << c.name;
    EXPECT_EQ(read->name, c.expectedName) << c.name;
    // Refused data leaves nothing behind, so no half-read values can be played.
    EXPECT_FALSE(read->data) << c.name;
    EXPECT_NE(read->error.find(c.reason), std::string::npos) << c.name << ": " << read->error;
  }
}

// Null data is not an error in itself: here it comes with an empty error text, while a refused
// action has null data and a reason. A caller has to look at the error to tell them apart.
TEST(TableAction, ActionsWithoutDataNeedNone) {
  // The data may be absent, empty or, for hide_siding, a text that is not JSON. pick_cue_ball is
  // stricter: it accepts an empty text, but the table above shows it refusing "[1]".
  const char* bodies[] = {
      R"({"act_name": "show_top_view"})",
      R"({"act_name": "cancel_strike", "act_data": ""})",
      R"({"act_name": "pick_cue_ball", "act_data": ""})",
      R"({"act_name": "hide_siding", "act_data": "anything"})",
  };
  for (const char* body : bodies) {
    const auto read = TableActionHelper::GetTableAction(Received(Json::parse(body)));
    ASSERT_TRUE(read) << body;
    // An unknown name would also give null data, so the name is checked to show that the action
    // was recognised.
    EXPECT_NE(read->name, ActionName::none) << body;
    EXPECT_FALSE(read->data) << body;
    EXPECT_EQ(read->error, "") << body;
  }
}

}  // namespace
