// Eases by name and their curves, and punches of a transform.

#include <gtest/gtest.h>
#include <tweeny/easing.h>

#include <cmath>
#include <string>

#include "engine/SceneObject.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Punch.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenFixture.h"

namespace {

using Engine::Ease;
using Engine::SceneObject;
using Engine::Tween;
using Engine::Vector3;

// Compares the easing names and curves with tweeny's own functions, and punches with the swing
// they should make. One table ties each curve's name to its enum value and its reference function,
// and a single test takes it through parsing, naming and evaluation. Punches are checked twice: on
// a transform stepped by the fixture's manager, keeping the extremes reached along the strength,
// and directly through PunchFactor at chosen positions. Expected punch values follow from the
// number of half swings, which is twice the vibrations but at least one.
struct NamedCurve {
  const char* name;
  Ease ease;
  float (*curve)(float);
};

// The tweeny name serves both as the string to parse and as the function to run, so the two cannot
// drift apart within a row. The lambda captures nothing, which lets it convert to the plain
// function pointer in NamedCurve.
#define CURVE(name, ease) \
  { #name, Ease::ease, [](float p) { return tweeny::easing::name.run(p, 0.0f, 1.0f); } }

// The rows must stand in the order of Engine::AllEases(), because the test compares the two index
// by index.
const NamedCurve kCurves[] = {
    CURVE(linear, Linear),
    CURVE(quadraticIn, QuadraticIn),
    CURVE(quadraticOut, QuadraticOut),
    CURVE(quadraticInOut, QuadraticInOut),
    CURVE(cubicIn, CubicIn),
    CURVE(cubicOut, CubicOut),
    CURVE(cubicInOut, CubicInOut),
    CURVE(quarticIn, QuarticIn),
    CURVE(quarticOut, QuarticOut),
    CURVE(quarticInOut, QuarticInOut),
    CURVE(quinticIn, QuinticIn),
    CURVE(quinticOut, QuinticOut),
    CURVE(quinticInOut, QuinticInOut),
    CURVE(sinusoidalIn, SinusoidalIn),
    CURVE(sinusoidalOut, SinusoidalOut),
    CURVE(sinusoidalInOut, SinusoidalInOut),
    CURVE(exponentialIn, ExponentialIn),
    CURVE(exponentialOut, ExponentialOut),
    CURVE(exponentialInOut, ExponentialInOut),
    CURVE(circularIn, CircularIn),
    CURVE(circularOut, CircularOut),
    CURVE(circularInOut, CircularInOut),
    CURVE(bounceIn, BounceIn),
    CURVE(bounceOut, BounceOut),
    CURVE(bounceInOut, BounceInOut),
    CURVE(elasticIn, ElasticIn),
    CURVE(elasticOut, ElasticOut),
    CURVE(elasticInOut, ElasticInOut),
    CURVE(backIn, BackIn),
    CURVE(backOut, BackOut),
    CURVE(backInOut, BackInOut),
};
#undef CURVE

TEST(Ease, EveryNameOfTheSetGivesItsTweenyCurve) {
  // An ASSERT, since the last loop indexes kCurves up to kEaseCount and would read past a shorter
  // table.
  ASSERT_EQ(std::size(kCurves), Engine::kEaseCount);
  for (const NamedCurve& c : kCurves) {
    EngineTest::LogCapture log;
    EXPECT_EQ(Engine::ParseEase(c.name), c.ease) << c.name;
    EXPECT_EQ(Engine::EaseName(c.ease), c.name);
    for (const float p : {0.1f, 0.3f, 0.5f, 0.7f, 0.9f}) EXPECT_EQ(Engine::EaseValue(c.ease, p), c.curve(p)) << c.name;
    // The ends must be exactly 0 and 1, with no tolerance, whatever the curve does between them.
    EXPECT_EQ(Engine::EaseValue(c.ease, 0.0f), 0.0f) << c.name;
    EXPECT_EQ(Engine::EaseValue(c.ease, 1.0f), 1.0f) << c.name;
    EXPECT_TRUE(log.Entries().empty()) << c.name;
  }
  for (std::size_t i = 0; i < Engine::kEaseCount; ++i) EXPECT_EQ(Engine::AllEases()[i], kCurves[i].ease);
}

TEST(Ease, NamesAreReadWhateverTheirCaseAndAnUnknownOneWarns) {
  struct Case {
    const char* name;
    Ease expected;
    bool warns;
  };
  // Only letter case is forgiven. "outQuint" has its words the other way round and "linear " has a
  // trailing space that is not trimmed, so both fall back to quadraticOut, as the empty name does.
  const Case cases[] = {
      {"backOut", Ease::BackOut, false},
      {"BackOut", Ease::BackOut, false},
      {"QUINTICINOUT", Ease::QuinticInOut, false},
      {"outQuint", Ease::QuadraticOut, true},
      {"", Ease::QuadraticOut, true},
      {"linear ", Ease::QuadraticOut, true},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case, so the count below sees this name's warning alone.
    EngineTest::LogCapture log;
    EXPECT_EQ(Engine::ParseEase(c.name), c.expected) << c.name;
    EXPECT_EQ(log.Count(std::string("Unknown ease '") + c.name + "': using quadraticOut"), c.warns ? 1 : 0) << c.name;
  }
}

class PunchTest : public EngineTest::TweenFixture {};

TEST_F(PunchTest, APunchShakesAboutTheStartAndEndsOnIt) {
  struct Case {
    const char* name;
    bool scale;
    int vibrations;
    float elasticity;
    Vector3 start, strength;
  };
  const Case cases[] = {
      {"position, 10 vibrations", false, 10, 1.0f, {1, 2, 3}, {0, 0.5f, 0}},
      {"position, inelastic", false, 10, 0.0f, {1, 2, 3}, {0.25f, 0, 0}},
      {"position, half elastic", false, 4, 0.5f, {0, 0, 0}, {0, 0, -2}},
      {"position, no vibration", false, 0, 1.0f, {0, 0, 0}, {1, 1, 0}},
      {"scale", true, 10, 1.0f, {1, 1, 1}, {0.2f, 0.2f, 0.2f}},
  };
  for (const Case& c : cases) {
    Engine::Transform& t = SceneObject::Create(c.name)->GetTransform();
    c.scale ? t.SetLocalScale(c.start) : t.SetLocalPosition(c.start);
    Tween punch = c.scale ? PunchLocalScale(t, c.strength, 0.5f, c.vibrations, c.elasticity)
                          : PunchLocalPosition(t, c.strength, 0.5f, c.vibrations, c.elasticity);
    float furthest = 0.0f;  // along the strength, as a share of it
    float behind = 0.0f;    // the furthest past the start, as a share of the strength
    const float strength2 = Vector3::Dot(c.strength, c.strength);
    // 0.5 / 256 is 1/512, an exact binary fraction, so 256 steps add up to the 0.5 s duration
    // without rounding. The punch must still play after step 255 and have ended after step 256.
    for (int i = 0; i < 256; ++i) {
      Tweens().Update(0.5f / 256.0f, 0.0f);
      const Vector3 now = c.scale ? t.LocalScale() : t.LocalPosition();
      // Projects the offset on the strength: 1 is the full strength, 0 the start, and negative the
      // far side. With strength (0, 0.5, 0), an offset of (0, 0.25, 0) gives 0.125 / 0.25 = 0.5.
      const float along = Vector3::Dot(now - c.start, c.strength) / strength2;
      furthest = std::max(furthest, along);
      behind = std::min(behind, along);
      if (i < 255) {
        EXPECT_TRUE(punch.IsPlaying()) << c.name;
      }
    }
    EXPECT_EQ(c.scale ? t.LocalScale() : t.LocalPosition(), c.start) << c.name;
    EXPECT_TRUE(punch.HasEnded()) << c.name;
    // The first half swing goes the whole strength, the second, back past
    // the start, 1 - 1/h of it times the elasticity (h half swings).
    EXPECT_NEAR(furthest, 1.0f, 0.01f) << c.name;
    EXPECT_LE(furthest, 1.0f) << c.name;
    const float h = 2.0f * static_cast<float>(c.vibrations);
    // 10 vibrations make h = 20 and reach -0.95; 4 at elasticity 0.5 make h = 8 and reach -0.875 *
    // 0.5 = -0.4375. Without vibrations the single half swing stays on the strength's side, and
    // the test for 0 also avoids dividing by h = 0.
    const float expectedBehind = c.vibrations > 0 ? -(1.0f - 1.0f / h) * c.elasticity : 0.0f;
    EXPECT_NEAR(behind, expectedBehind, 0.02f) << c.name;
  }
}

TEST(Punch, FactorAtTheEndsAndTheFirstSwing) {
  struct Case {
    const char* name;
    float position;
    int vibrations;
    float elasticity;
    float expected;
  };
  // One vibration makes two half swings, with tops at 0.25 and 0.75; the second reaches 1 - 1/2 =
  // 0.5 of the strength, times the elasticity. A count of 0 or below leaves one half swing with
  // its top at 0.5.
  const Case cases[] = {
      {"start", 0.0f, 10, 1.0f, 0.0f},
      {"end", 1.0f, 10, 1.0f, 0.0f},
      {"one half swing: its top", 0.5f, 0, 1.0f, 1.0f},
      {"two half swings: the top of the first", 0.25f, 1, 1.0f, 1.0f},
      {"the second past the start at half the reach", 0.75f, 1, 1.0f, -0.5f},
      {"the second past the start, inelastic", 0.75f, 1, 0.0f, 0.0f},
      {"the second, half elastic", 0.75f, 1, 0.5f, -0.25f},
      {"elasticity above 1 counts as 1", 0.75f, 1, 3.0f, -0.5f},
      {"a negative vibration count swings once", 0.5f, -3, 1.0f, 1.0f},
  };
  for (const Case& c : cases) EXPECT_NEAR(Engine::PunchFactor(c.position, c.vibrations, c.elasticity), c.expected, 1e-6f) << c.name;
}

}  // namespace
