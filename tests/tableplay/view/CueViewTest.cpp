// The cue's power shape: its blend weight, length and colour from the power.

#include <gtest/gtest.h>

#include <string>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "tableplay/view/CueView.h"

namespace EngineTest {
namespace {

using Engine::Color;

// Sets a series of powers on a single built cue and checks the blend weight, scale and colour of
// its power shape after each, so every SetPower must replace all that the previous one left.
class CueViewTest : public RuntimeFixture {};

TEST_F(CueViewTest, ThePowerShapeGrowsAndTurnsFromGreenToRed) {
  auto* cue = Engine::SceneObject::Create("Cue")->AddComponent<Orvane::PoolControl::CueView>();
  cue->Build();
  struct Case {
    std::string name;
    float power;
    float weight, length;
    Color color;
  };
  // The cases fit a weight of 100 * (1 - power) and a length of 40 * power: 0.5 gives 50 and 20.
  // At zero the length stays 1e-3 rather than 0, and 3.0 is clamped to 1.
  const Case cases[] = {
      {"no power: green and flat", 0.0f, 100.0f, 1e-3f, {0, 1, 0, 1}},
      {"half power: yellow", 0.5f, 50.0f, 20.0f, {1, 1, 0, 1}},
      {"full power: red, 40 long, weight 0", 1.0f, 0.0f, 40.0f, {1, 0, 0, 1}},
      {"beyond full is full", 3.0f, 0.0f, 40.0f, {1, 0, 0, 1}},
  };
  for (const Case& c : cases) {
    cue->SetPower(c.power);
    Engine::MeshRenderer* shape = cue->PowerShape();
    EXPECT_FLOAT_EQ(shape->GetBlendShapeWeight(0), c.weight) << c.name;
    EXPECT_FLOAT_EQ(shape->GetTransform()->LocalScale().z, c.length) << c.name;
    EXPECT_FLOAT_EQ(shape->GetTransform()->LocalScale().x, 1.56f) << c.name;
    EXPECT_EQ(shape->GetMaterial().color, c.color) << c.name;
  }
}

}  // namespace
}  // namespace EngineTest
