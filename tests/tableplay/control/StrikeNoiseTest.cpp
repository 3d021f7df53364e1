// The accuracy needle: its zones by power, the level, bias and deflection of
// a release at the zone edges, the labels, and the window in which an armed
// strike fires.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tableplay/control/ControlScene.h"

namespace ControlTest {
namespace {

using Level = StrikeNoise::NoiseAccurate;

// The smallest non-negative float phase whose |sin| is above v, or the
// largest one whose |sin| is at most v.
float PhaseAbove(float v) {
  // Rounding in asin and sin can leave the first guess on either side of the edge, so the first
  // loop steps up one float at a time until |sin| exceeds v, and the second steps back while the
  // float below still does. v must be below 1: no |sin| exceeds 1, so the first loop would not
  // end.
  float p = std::asin(v);
  while (std::fabs(std::sin(p)) <= v) p = std::nextafter(p, 2.0f);
  while (p > 0.0f && std::fabs(std::sin(std::nextafter(p, 0.0f))) > v) p = std::nextafter(p, 0.0f);
  return p;
}
// The float just under the first one above v, so the two helpers give neighbouring phases on the
// two sides of a zone edge.
float PhaseAtMost(float v) { return std::nextafter(PhaseAbove(v), 0.0f); }

class Needle : public ControlScene {
 protected:
  void SetUp() override {
    BuildControls();
    Frame();
  }
};

// From half to full power the edges move linearly: at 0.75 each is midway, as in (0.075 + 0.03) /
// 2 = 0.0525.
TEST_F(Needle, TheZonesNarrowAsThePowerRises) {
  struct Case {
    const char* name;
    float power;
    float t0, t1, t2;
  } cases[] = {
      {"below half power: the widest zones", 0.3f, 0.075f, 0.25f, 0.6f},
      {"half power: still the widest", 0.5f, 0.075f, 0.25f, 0.6f},
      {"three quarters", 0.75f, 0.0525f, 0.2f, 0.5f},
      {"full power: the narrowest", 1.0f, 0.03f, 0.15f, 0.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    noise->SetAccurateLevel(c.power);
    EXPECT_NEAR(noise->AccurateThreshold()[0], c.t0, 1e-6f);
    EXPECT_NEAR(noise->AccurateThreshold()[1], c.t1, 1e-6f);
    EXPECT_NEAR(noise->AccurateThreshold()[2], c.t2, 1e-6f);
  }
}

// The bias is how far |sin| lies across its zone, and the level turns it into degrees: GOOD 0.25 x
// bias, BAD 0.25 + bias, FAIL 1 + bias. For phase 4 at full power, (0.7568 - 0.4) / (1 - 0.4) =
// 0.5947, giving 1.5947 degrees.
TEST_F(Needle, AReleaseAtTheZoneEdgesGetsItsLevelBiasAndDeflection) {
  struct Case {
    const char* name;
    float phase;
    Level level;
    float bias;  // negative: not checked
    float deflection, tolerance;
  } cases[] = {
      {"the centre", 0.0f, Level::PERFECT, 0.0f, 0.0f, 0.0f},
      {"|sin| 0.03: the inner zone's edge", PhaseAtMost(0.03f), Level::PERFECT, 0.0f, 0.0f, 0.0f},
      {"|sin| 0.0301", PhaseAbove(0.0301f), Level::GOOD, -1.0f, 0.0f, 0.25f},
      {"|sin| exactly t1: GOOD at its outer edge", PhaseAtMost(0.15f), Level::GOOD, 1.0f, 0.25f, 1e-5f},
      {"just above t1: BAD at its inner edge", PhaseAbove(0.15f), Level::BAD, 0.0f, 0.25f, 1e-5f},
      {"|sin| 0.4: BAD at its outer edge", PhaseAtMost(0.4f), Level::BAD, 1.0f, 1.25f, 1e-5f},
      {"|sin| 0.41", PhaseAbove(0.41f), Level::FAIL, -1.0f, 1.0f, 0.1f},
      {"|sin| 1: FAIL at full bias", 1.5707964f, Level::FAIL, 1.0f, 2.0f, 1e-5f},
      {"the other side of the dial: |sin 4| = 0.757", 4.0f, Level::FAIL, 0.5946700f, 1.5946700f, 1e-4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int level = noise->GetAccurateLevel(1.0f, c.phase);
    EXPECT_EQ(level, static_cast<int>(c.level));
    // BiasAt takes no power, so it relies on the needle already holding the full-power zones; the
    // level is therefore asked for first, with power 1.
    const float bias = noise->BiasAt(c.phase);
    EXPECT_GE(bias, 0.0f);
    EXPECT_LE(bias, 1.0f);
    if (c.bias >= 0.0f) {
      EXPECT_NEAR(bias, c.bias, 1e-5f);
    }
    EXPECT_NEAR(CueStrikeSlider::DeflectionDegrees(level, bias), c.deflection, c.tolerance + 1e-6f);
  }
}

// Phase pi/2 would be a FAIL at full bias with the noise on, so the zeros here can come only from
// the switch.
TEST_F(Needle, OutOfPlayEveryStrikeIsPerfectWithoutPhase) {
  cue->SetStrikeNoiseEnabled(false);
  EXPECT_EQ(noise->GetAccurateLevel(1.0f, 1.5707964f), static_cast<int>(Level::PERFECT));
  EXPECT_EQ(noise->GetTimingValue(), 0.0f);
  EXPECT_EQ(noise->BiasAt(1.5707964f), 0.0f);
  EXPECT_EQ(noise->GetAccurateValue(1.0f), 0.0f);
}

TEST_F(Needle, TheLabelsNameTheLevels) {
  EngineTest::LogCapture log;
  struct Case {
    int level;
    const char* label;
  } cases[] = {{0, "完美"}, {1, "好球"}, {2, "唉呀"}, {3, "糟糕"}, {-1, "程式出錯了！"}, {4, "程式出錯了！"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(CueStrikeSlider::AccurateString(c.level), c.label);
  }
  cue->SetAimPowerPerc(1.0f);
  EXPECT_EQ(topSlider->GetAccurateString(1.5707964f), "糟糕");
  // Asking for the label of an undefined level logs nothing; only the two deflection calls below
  // do, each returning 0.
  EXPECT_EQ(log.Count("[Pool] Undefined accurate level?"), 0);
  EXPECT_EQ(CueStrikeSlider::DeflectionDegrees(-1, 0.7f), 0.0f);
  EXPECT_EQ(CueStrikeSlider::DeflectionDegrees(4, 0.7f), 0.0f);
  EXPECT_EQ(log.Count("[Pool] Undefined accurate level?"), 2);
}

// An armed strike fires on the first frame within pi/20 of its phase.
class ArmedNeedle : public Needle {
 protected:
  struct Fired {
    int count = 0;
    float timing = -1.0f;
    float localPhase = -1.0f;
    int frame = -1;
  };
  // Arms `timing`, runs frames until it fires (at most two swings); what fired.
  Fired ArmAndRun(float timing) {
    Fired fired;
    noise->Arm([&fired, this](float t, const Orvane::PoolPhysics::Fix64PhysImpulse&) {
      ++fired.count;
      fired.timing = t;
      // Read inside the callback, this is the needle's own phase at the moment of firing, which
      // may differ from the armed one by up to pi/20.
      fired.localPhase = noise->GetTimingValue();
    }, timing, {});
    // A swing of 2 pi / 3 s is about 126 frames at 60 a second, so 260 frames cover two.
    for (int i = 0; i < 260 && fired.count == 0; ++i) {
      Frame();
      fired.frame = i;
    }
    return fired;
  }
  void SetUp() override {
    // The base set-up creates the needle, so it has to run before the needle is shown and enabled.
    Needle::SetUp();
    noise->SetUIActive(true);
    noise->SetEnabled(true);
  }
};

// The window is cut at the ends of the swing: 6.2 + 0.157 would pass 2 pi, and 0.05 - 0.157 would
// fall below 0.
TEST_F(ArmedNeedle, AStrikeFiresInsideItsWindowWithoutWrapping) {
  struct Case {
    const char* name;
    float timing;
    float from, to;
  } cases[] = {
      {"phase 6.2: up to the end of the swing, not past 2 pi", 6.2f, 6.2f - 0.15707964f, 6.2831855f},
      {"phase 0.05: from the start of the swing", 0.05f, 0.0f, 0.05f + 0.15707964f},
      {"phase 3: on either side", 3.0f, 3.0f - 0.15707964f, 3.0f + 0.15707964f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Fired fired = ArmAndRun(c.timing);
    ASSERT_EQ(fired.count, 1);
    EXPECT_EQ(fired.timing, c.timing);
    EXPECT_GE(fired.localPhase, c.from);
    EXPECT_LT(fired.localPhase, c.to);
    EXPECT_LT(fired.frame, 130);  // within one swing of 2 pi / 3 s
    EXPECT_NEAR(noise->NeedleAngle(), std::sin(c.timing) * 68.0f, 1e-4f);  // shown at the sent phase
    EXPECT_FALSE(noise->IsArmed());
    EXPECT_EQ(noise->TimingToStrike(), StrikeNoise::kNotArmed);
    Frames(140);  // nothing more fires
    EXPECT_EQ(fired.count, 1);
  }
}

TEST_F(ArmedNeedle, ASecondArmingReplacesTheFirst) {
  std::vector<float> fired;
  auto record = [&fired](float t, const Orvane::PoolPhysics::Fix64PhysImpulse&) { fired.push_back(t); };
  noise->Arm(record, 1.0f, {});
  noise->Arm(record, 4.0f, {});
  // Long enough for the needle to pass phase 1 again, so a first arming still held would show up
  // in the list.
  Frames(260);
  EXPECT_EQ(fired, std::vector<float>{4.0f});
}

TEST_F(ArmedNeedle, AHiddenNeedleDoesNotSwing) {
  noise->SetUIActive(false);
  // A swinging needle would pass phase 1 within these frames, so no firing means that it stood
  // still.
  const Fired fired = ArmAndRun(1.0f);
  EXPECT_EQ(fired.count, 0);
}

}  // namespace
}  // namespace ControlTest
