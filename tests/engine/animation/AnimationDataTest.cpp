// Clips and controllers read from JSON: a whole file played, and the errors
// of bad files, each naming the file and the key.

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/animation/AnimationData.h"
#include "engine/animation/AnimationTestParts.h"
#include "engine/animation/Animator.h"

namespace {

using Engine::AnimationData;
using Engine::AnimationDataError;

// Plays one window's animations from JSON to the screen objects, then feeds the reader broken
// input and checks the errors. The good text goes through a real file, a runtime stepped by a
// hand-moved clock, and an animator whose poses and events are read off the objects. The bad texts
// are parsed directly from memory, with one more case for a path that can't be opened. In this
// text Hide lists its events out of time order and leaves out "loop", and its tangents of -5 match
// the straight slope (0 - 1) / 0.2.
const char* const kWindow = R"({
  "clips": [
    {"name": "Show", "length": 0.3, "loop": false,
     "tracks": [{"path": "Panel", "property": "scale.x", "keys": [[0, 0], [0.3, 1]]}]},
    {"name": "Hide", "length": 0.2,
     "tracks": [{"path": "Panel", "property": "scale.x", "keys": [[0, 1, 0, -5], [0.2, 0, -5, 0]]},
                {"path": "Panel", "property": "alpha", "keys": [[0, 1], [0.2, 0]]}],
     "events": [{"time": 0.2, "function": "OnAnimationEnd"}, {"time": 0.1, "function": "Half", "int": 50}]}
  ],
  "controller": {
    "parameters": [{"name": "Hide", "type": "trigger"}, {"name": "Open", "type": "bool", "default": true}],
    "states": [{"name": "Null"}, {"name": "Shown", "clip": "Show"}, {"name": "Hidden", "clip": "Hide", "speed": 2}],
    "default": "Shown",
    "transitions": [{"from": "*", "to": "Hidden", "conditions": [{"parameter": "Hide"}]},
                    {"from": "Null", "to": "Shown", "conditions": [{"parameter": "Open", "value": true}]}]
  }
})";

TEST(AnimationDataTest, AWindowsClipsAndControllerPlayAsWritten) {
  EngineTest::TemporaryDataHome home;
  const auto path = home.Path() / "window.json";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // Load opens the same path.
  std::ofstream(path) << kWindow;
  const AnimationData data = AnimationData::Load(path);
  // ASSERT rather than EXPECT, since the next lines index into the vector.
  ASSERT_EQ(data.clips.size(), 2u);
  EXPECT_EQ(data.clips[1]->Events()[0].function, "Half");  // in time order
  EXPECT_EQ(data.clips[1]->Events()[0].IntArgument(), 50);
  ASSERT_NE(data.controller, nullptr);
  EXPECT_EQ(data.controller->States()[static_cast<std::size_t>(data.controller->DefaultState())].name, "Shown");

  Engine::ManualClock clock;
  // The runtime reads its time from this clock, so the clock is declared first and outlives it.
  Engine::Runtime runtime(clock);
  Engine::SceneObject* window = Engine::SceneObject::Create("Window");
  // Named and parented to match the tracks' path "Panel", which is looked up from the animator's
  // object, the window.
  Engine::SceneObject* panel = Engine::SceneObject::Create("Panel", &window->GetTransform());
  auto* tint = panel->AddComponent<AnimationTest::Tint>();
  auto* animator = window->AddComponent<Engine::Animator>();
  animator->SetController(data.controller);
  // Events go to receivers on the animator's own object, so the log sits on the window and not on
  // the panel.
  auto* log = window->AddComponent<AnimationTest::EventLog>();
  // No frame has run yet: the value comes from the parameter's "default": true.
  EXPECT_TRUE(animator->GetBool("Open"));
  // Looked up by the clip's name, "Hide"; the state that plays it is called "Hidden".
  EXPECT_FLOAT_EQ(animator->GetClipLength("Hide"), 0.2f);
  // Four steps make 0.4 s, more than the 0.3 s of Show, so scale.x has reached its last key and
  // must hold it.
  for (int i = 0; i < 4; ++i) {
    clock.Advance(0.1);
    runtime.Step();
  }
  EXPECT_FLOAT_EQ(panel->GetTransform().LocalScale().x, 1.0f);
  animator->SetTrigger("Hide");
  for (int i = 0; i < 3; ++i) {
    clock.Advance(0.1);
    runtime.Step();
  }
  // At speed 2 the 0.2 s hide takes 0.1 s a half.
  EXPECT_EQ(log->heard, (std::vector<std::string>{"Half(50)", "OnAnimationEnd"}));
  // Both tracks of Hide must end on their last key, and the events must be heard just once, though
  // the steps run on after the clip's end.
  EXPECT_FLOAT_EQ(tint->color.a, 0.0f);
  EXPECT_FLOAT_EQ(panel->GetTransform().LocalScale().x, 0.0f);
}

TEST(AnimationDataTest, ABadFileNamesTheFileAndTheKey) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;  // after "<file>: "
  };
  // Each text breaks one rule, and the message gives the path to the spot with indices from 0. For
  // example, the key [0] has one number where two or four are accepted, and an event at 2 lies
  // outside a clip of length 1. Two texts also hold an empty list ("keys" and "states"), yet the
  // message expected is about the property and the parameter type.
  const Case cases[] = {
      {"not JSON", "{\"clips\": [", "not valid JSON"},
      {"not an object", "[1, 2]", "(top level): expected an object"},
      {"clip without length", R"({"clips": [{"name": "A"}]})", "clips[0].length: missing"},
      {"length not a number", R"({"clips": [{"name": "A", "length": "long"}]})", "clips[0].length: expected a number"},
      {"zero length", R"({"clips": [{"name": "A", "length": 0}]})", "clips[0].length: must be above 0"},
      {"unknown property",
       R"({"clips": [{"name": "A", "length": 1, "tracks": [{"property": "colour", "keys": []}]}]})",
       "clips[0].tracks[0].property: unknown property 'colour'"},
      {"bad key", R"({"clips": [{"name": "A", "length": 1, "tracks": [{"property": "alpha", "keys": [[0]]}]}]})",
       "clips[0].tracks[0].keys[0]: expected [time, value] or [time, value, in, out]"},
      {"event outside its clip", R"({"clips": [{"name": "A", "length": 1, "events": [{"time": 2, "function": "F"}]}]})",
       "clips[0].events[0].time: outside the clip"},
      {"two arguments",
       R"({"clips": [{"name": "A", "length": 1, "events": [{"time": 0, "function": "F", "int": 1, "string": "x"}]}]})",
       "clips[0].events[0]: an event takes one argument at most"},
      {"unknown clip", R"({"controller": {"states": [{"name": "S", "clip": "Walk"}]}})",
       "controller.states[0].clip: no clip named 'Walk'"},
      {"no states", R"({"controller": {}})", "controller.states: missing"},
      {"bad parameter type", R"({"controller": {"parameters": [{"name": "P", "type": "float"}], "states": []}})",
       "controller.parameters[0].type: expected \"bool\" or \"trigger\""},
      {"state used twice", R"({"controller": {"states": [{"name": "S"}, {"name": "S"}]}})",
       "controller.states[1].name: 'S' is used twice"},
      {"unknown default", R"({"controller": {"states": [{"name": "S"}], "default": "T"}})",
       "controller.default: no state named 'T'"},
      {"transition to nowhere", R"({"controller": {"states": [{"name": "S"}], "transitions": [{"from": "S", "to": "T"}]}})",
       "controller.transitions[0].to: no state named 'T'"},
      {"unknown condition",
       R"({"controller": {"states": [{"name": "S"}], "transitions": [{"from": "*", "to": "S", "conditions": [{"parameter": "Go"}]}]}})",
       "controller.transitions[0].conditions[0].parameter: no parameter named 'Go'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      // The path given here is just the name put in front of messages; the text itself comes from
      // the case.
      AnimationData::Parse(c.text, "assets/anim/test.json");
      ADD_FAILURE() << "no error";
    } catch (const AnimationDataError& e) {
      const std::string what = e.what();
      // rfind with position 0 can match at the very start only, so this tests for a prefix.
      EXPECT_EQ(what.rfind("assets/anim/test.json: ", 0), 0u) << what;
      // A search and not a comparison, which leaves room for further detail around the message,
      // such as where the JSON broke off.
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
  try {
    AnimationData::Load("/no/such/dir/window.json");
    ADD_FAILURE() << "no error";
  } catch (const AnimationDataError& e) {
    // Compared whole, because a file that can't be read has no key to name.
    EXPECT_EQ(std::string(e.what()), "/no/such/dir/window.json: cannot be read");
  }
}

}  // namespace
