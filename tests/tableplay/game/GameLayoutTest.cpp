// The game scene's layout file: the stored file reads, and a missing file,
// text that is not JSON and each kind of missing or bad key give an error
// naming the file and the key.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tableplay/game/GameLayout.h"

namespace {

using Json = nlohmann::json;
using Orvane::PoolControl::GameLayout;

// The macro has to expand to a string literal; wrapping it in std::string makes the plus signs
// join text.
const std::string kLayoutFile = std::string(PROJECT_ASSETS_DIR) + "/layout/game.json";

// Reads the file again on each call, so a caller may alter the result without touching another
// case's copy. The open is not checked: an unopened file leaves the text empty, and Json::parse
// then throws, which fails the calling test.
Json StoredLayout() {
  std::ifstream in(kLayoutFile);
  std::ostringstream text;
  text << in.rdbuf();
  return Json::parse(text.str());
}

// These values are tied to the stored file, so retuning one of them in the asset means changing it
// here too.
TEST(GameLayout, TheStoredFileReads) {
  GameLayout layout;
  std::string error;
  // A failed load ends the test here, because the checks below mean something only for a filled
  // layout.
  ASSERT_TRUE(GameLayout::TryLoad(kLayoutFile, layout, error)) << error;
  EXPECT_EQ(layout.canvas, (Engine::Vector2{720.0f, 1280.0f}));
  // Exact comparison works for the floats in this test because values such as 1.5 and 0.25 have
  // exact binary forms.
  EXPECT_EQ(layout.youWillHideSeconds, 1.5f);
  EXPECT_EQ(layout.topSpin.sidingRange, 20.0f);
  EXPECT_EQ(layout.topSpin.maxSidingRange, 50.0f);
  // The knob's minimum lies at the larger y, so a check that demanded min below max would refuse
  // the stored file.
  EXPECT_GT(layout.topSlider.knobMinY, layout.topSlider.knobMaxY);
  EXPECT_EQ(layout.racks[2].size, (Engine::Vector2{96.0f, 650.0f}));
  EXPECT_EQ(layout.viewDrag.rotateSpeed, 0.25f);
  EXPECT_EQ(layout.viewDrag.clickBallDistance, 60);
  EXPECT_EQ(layout.viewDrag.dragFrame, 2);
  EXPECT_FALSE(layout.viewDrag.enableClickAim);
}

TEST(GameLayout, AMissingFileIsAnErrorNamingIt) {
  GameLayout layout;
  std::string error;
  EXPECT_FALSE(GameLayout::TryLoad("/nonexistent/game.json", layout, error));
  EXPECT_EQ(error, "/nonexistent/game.json: cannot be opened");
}

// One way to spoil a good layout: change edits the parsed JSON in place, and error is the exact
// text expected for it.
struct Malformed {
  std::string name;
  std::function<void(Json&)> change;
  std::string error;  // after "game.json: "
};

TEST(GameLayout, AMalformedFileIsAnErrorNamingTheKey) {
  // A lost section is reported by one key inside it, so erasing "cameras" names the field of view
  // of its strike camera; reading the keys in another order could change that text. A section of
  // the wrong type, like the number 3, also counts as missing keys. Two values test range rather
  // than form: 1e39 is finite as a double but above the float limit of about 3.4e38, and 3e9 is
  // whole but above the 32-bit int limit of 2147483647.
  const std::vector<Malformed> cases = {
      {"the hide time missing", [](Json& j) { j["hud"].erase("youWillHideSeconds"); },
       "missing key \"hud.youWillHideSeconds\""},
      {"a whole section missing", [](Json& j) { j.erase("cameras"); }, "missing key \"cameras.strikeCamera.fieldOfView\""},
      {"a rack missing from the list", [](Json& j) { j["hud"]["racks"].erase(2); },
       "missing key \"hud.racks.2.position\""},
      {"a negative hide time", [](Json& j) { j["hud"]["youWillHideSeconds"] = -0.5; },
       "key \"hud.youWillHideSeconds\" must be a finite number of zero or more"},
      {"a time given as text", [](Json& j) { j["cameras"]["blendSeconds"] = "0.6"; },
       "key \"cameras.blendSeconds\" must be a finite number of zero or more"},
      {"a size of zero", [](Json& j) { j["needle"]["size"] = Json::array({400, 0}); },
       "key \"needle.size\" must be a pair of numbers above zero"},
      {"a position of three numbers", [](Json& j) { j["topView"]["masseCtrl"]["position"] = Json::array({1, 2, 3}); },
       "key \"topView.masseCtrl.position\" must be a pair of finite numbers"},
      {"a position beyond single precision",
       [](Json& j) { j["hud"]["tips"]["position"] = Json::array({1e39, 0}); },
       "key \"hud.tips.position\" must be a pair of finite numbers"},
      {"a section that is a number", [](Json& j) { j["strikeView"] = 3; },
       "missing key \"strikeView.slider.position\""},
      {"a knob travel given as null", [](Json& j) { j["topView"]["slider"]["knobMaxY"] = nullptr; },
       "key \"topView.slider.knobMaxY\" must be a finite number"},
      {"the view drags missing", [](Json& j) { j.erase("viewDrag"); }, "missing key \"viewDrag.rotateSpeed\""},
      {"a tap distance with a fraction", [](Json& j) { j["viewDrag"]["clickBallDistance"] = 60.5; },
       "key \"viewDrag.clickBallDistance\" must be a whole number above zero"},
      {"a tap distance of zero", [](Json& j) { j["viewDrag"]["clickBallDistance"] = 0; },
       "key \"viewDrag.clickBallDistance\" must be a whole number above zero"},
      {"a tap distance beyond an int", [](Json& j) { j["viewDrag"]["clickBallDistance"] = 3e9; },
       "key \"viewDrag.clickBallDistance\" must be a whole number above zero"},
      {"a negative drag lag", [](Json& j) { j["viewDrag"]["dragFrame"] = -1; },
       "key \"viewDrag.dragFrame\" must be a whole number of zero or more"},
      {"the tap aim given as a number", [](Json& j) { j["viewDrag"]["enableClickAim"] = 0; },
       "key \"viewDrag.enableClickAim\" must be true or false"},
      {"a field of view of zero", [](Json& j) { j["cameras"]["pocketCamera"]["fieldOfView"] = 0; },
       "key \"cameras.pocketCamera.fieldOfView\" must be a finite number above zero"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starting from the unspoiled layout keeps each case down to a single fault, so the error
    // can't come from an earlier case's change.
    Json j = StoredLayout();
    c.change(j);
    GameLayout layout;
    // A marker that differs from the stored 1.5, so a parse that wrote this field before failing,
    // or reset it to a default, shows up in the last check.
    layout.youWillHideSeconds = 7.0f;
    std::string error;
    // The JSON goes back to text so that the case passes through the whole parse; "game.json"
    // serves as the name that begins the error.
    EXPECT_FALSE(GameLayout::TryParse(j.dump(), "game.json", layout, error));
    EXPECT_EQ(error, "game.json: " + c.error);
    EXPECT_EQ(layout.youWillHideSeconds, 7.0f) << "a refused file leaves the layout as it was";
  }
}

TEST(GameLayout, TextThatIsNotAnObjectIsRefused) {
  // The cut-off object and the empty text both fail as JSON, while the array parses and is refused
  // for its top-level type, hence the different message.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"{\"canvas\": ", "game.json: not JSON text"},
      {"", "game.json: not JSON text"},
      {"[1, 2]", "game.json: the layout is not a JSON object"},
  };
  for (const auto& [text, expected] : cases) {
    SCOPED_TRACE(text);
    GameLayout layout;
    std::string error;
    EXPECT_FALSE(GameLayout::TryParse(text, "game.json", layout, error));
    EXPECT_EQ(error, expected);
  }
}

}  // namespace
