// Curves with tangents and colour gradients: values at, between and outside
// the keys.

#include <gtest/gtest.h>

#include <string>

#include "engine/Curve.h"
#include "engine/Gradient.h"

namespace EngineTest {
namespace {

using Engine::Color;
using Engine::Curve;
using Engine::Gradient;

TEST(CurveTest, ValuesAtBetweenAndOutsideKeys) {
  // A rise from 0 to 1 with flat ends (smoothstep), then a straight fall to -1.
  const Curve curve{{0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 0.0f, -2.0f}, {2.0f, -1.0f, -2.0f, 0.0f}};
  struct Case {
    std::string name;
    float time, want;
  };
  // A key holds time, value, arriving slope and leaving slope. At 0.25 the flat-ended segment
  // gives 3 * 0.0625 - 2 * 0.015625 = 0.15625. At 1.25 the straight one has fallen by 2 * 0.25
  // from 1, which gives 0.5.
  const Case cases[] = {
      {"at the first key", 0.0f, 0.0f},
      {"before the first key holds it", -5.0f, 0.0f},
      {"a quarter into a flat-ended segment", 0.25f, 0.15625f},
      {"halfway", 0.5f, 0.5f},
      {"at a middle key", 1.0f, 1.0f},
      {"on the straight segment", 1.25f, 0.5f},
      {"at the last key", 2.0f, -1.0f},
      {"after the last key holds it", 9.0f, -1.0f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(curve.Evaluate(c.time), c.want) << c.name;
}

TEST(CurveTest, KeysKeepTimeOrderAndTheShorthands) {
  Curve curve;
  EXPECT_EQ(curve.Evaluate(0.5f), 0.0f);  // no keys
  curve.AddKey({1.0f, 4.0f});
  EXPECT_EQ(curve.Evaluate(-1.0f), 4.0f);  // one key: constant
  // AddKey returns the index where the key ends up. Time 0 sorts before the existing key at time
  // 1, so the new key gets index 0 and the older one moves to index 1.
  EXPECT_EQ(curve.AddKey({0.0f, 2.0f}), 0u);
  EXPECT_EQ(curve.Keys()[1].time, 1.0f);
  // The arguments are start time, start value, end time and end value: falling from 2 to 0 over 4
  // units leaves 1.5 after one.
  EXPECT_FLOAT_EQ(Curve::Linear(0.0f, 2.0f, 4.0f, 0.0f).Evaluate(1.0f), 1.5f);
  EXPECT_FLOAT_EQ(Curve::Constant(0.0f, 1.0f, 0.7f).Evaluate(0.3f), 0.7f);
}

TEST(GradientTest, ColourAndAlphaBlendOnTheirOwnKeys) {
  // Colour and alpha have separate key lists with different times, and each is blended on its own.
  // At 0.5 the colour is exactly the blue key, while alpha is halfway between 1 at 0.25 and 0 at
  // 0.75, so 0.5.
  const Gradient g({{Color(1, 0, 0), 0.0f}, {Color(0, 0, 1), 0.5f}, {Color(0, 1, 0), 1.0f}},
                   {{1.0f, 0.25f}, {0.0f, 0.75f}});
  struct Case {
    std::string name;
    float time;
    Color want;
  };
  const Case cases[] = {
      {"before every key", -1.0f, {1, 0, 0, 1}},
      {"at the first colour key, before the first alpha key", 0.0f, {1, 0, 0, 1}},
      {"between colour keys, at an alpha key", 0.25f, {0.5f, 0, 0.5f, 1}},
      {"at the middle colour key", 0.5f, {0, 0, 1, 0.5f}},
      {"at the last alpha key", 0.75f, {0, 0.5f, 0.5f, 0}},
      {"after every key", 3.0f, {0, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    const Color got = g.Evaluate(c.time);
    EXPECT_FLOAT_EQ(got.r, c.want.r) << c.name;
    EXPECT_FLOAT_EQ(got.g, c.want.g) << c.name;
    EXPECT_FLOAT_EQ(got.b, c.want.b) << c.name;
    EXPECT_FLOAT_EQ(got.a, c.want.a) << c.name;
  }
}

TEST(GradientTest, DefaultsAndShorthands) {
  EXPECT_EQ(Gradient().Evaluate(0.3f), Color::White());
  EXPECT_EQ(Gradient::Solid(Color(0.2f, 0.4f, 0.6f, 0.5f)).Evaluate(0.9f), Color(0.2f, 0.4f, 0.6f, 0.5f));
  // Keys given out of order are sorted.
  const Gradient g({{Color::White(), 1.0f}, {Color::Black(), 0.0f}}, {});
  // Once sorted, black lies at 0 and white at 1, so a quarter of the way gives 0.25.
  EXPECT_FLOAT_EQ(g.Evaluate(0.25f).r, 0.25f);
  EXPECT_FLOAT_EQ(Gradient::Between(Color::Clear(), Color::White()).Evaluate(0.5f).a, 0.5f);
}

// Recolouring in place gives the blend Between gives, whatever the
// gradient held before (more keys, fewer, none).
TEST(GradientTest, SetBetweenInPlaceIsTheBlendBetween) {
  // The channels run differently between the two colours, alpha included, so a mixed-up or
  // forgotten channel would show.
  const Color from(1.0f, 0.0f, 0.0f, 0.25f);
  const Color to(0.0f, 0.5f, 1.0f, 1.0f);
  const Gradient expected = Gradient::Between(from, to);
  // Starts with more colour keys than a blend of two colours needs, but with a single alpha key,
  // so one list has to shrink and the other has to grow.
  Gradient three({{Color::White(), 0.0f}, {Color::Black(), 0.5f}, {Color::Red(), 1.0f}}, {{1.0f, 0.0f}});
  Gradient none;
  for (Gradient* g : {&three, &none}) {
    g->SetBetween(from, to);
    // Both ends and a point between them. At 0.3 red should be 0.7; a black key left over at 0.5
    // would pull it off that value.
    for (float t : {0.0f, 0.3f, 1.0f}) {
      const Color a = g->Evaluate(t), b = expected.Evaluate(t);
      EXPECT_FLOAT_EQ(a.r, b.r);
      EXPECT_FLOAT_EQ(a.g, b.g);
      EXPECT_FLOAT_EQ(a.b, b.b);
      EXPECT_FLOAT_EQ(a.a, b.a);
    }
  }
}

}  // namespace
}  // namespace EngineTest
