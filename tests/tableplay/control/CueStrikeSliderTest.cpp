// The strike slider on the standard table with 8-ball rules, driven by
// injected pointer drags: the power from the knob, the cancel below 0.05,
// the strike at 0.05 with its event and impulse, the rules' wait for the
// cue animation, and the cue state after the strike.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/Quaternion.h"
#include "engine/Time.h"
#include "poolphysics/CueStriker.h"
#include "rules/cycle/PoolPhase.h"
#include "rules/PoolPlayer.h"
#include "tableplay/control/ControlScene.h"
#include "tableplay/messages/StrikeText.h"

namespace ControlTest {
namespace {

using Engine::Vector2;
using Engine::Vector3;
using FixedMath::Fix64Vec3;
using Orvane::PoolPhysics::Fix64PhysImpulse;
using Orvane::Rules::Cycle::PoolPhase;

// Injected drags on the power knob travel through the slider into the cue state and the 8-ball
// rules, and the tests check what arrives at each station. The fixture builds controls, table and
// rules in that order, then subscribes to the facade's slots and the controller's after-strike
// event; these subscribers fill shared records that a test reads once it has driven pointer and
// frames. A strike has two moments: the release, when the facade reports it, and a later frame,
// when the rules apply it. Expected impulses are recomputed from the reported phase, so the
// needle's position need not be known beforehand.
struct StrikeEvent {
  Fix64Vec3 position;
  Vector3 aim;
  Vector2 spin;
  float elevation = 0.0f;
  float power = 0.0f;
  float phase = 0.0f;
  Fix64PhysImpulse impulse;
};

class StrikeSlider : public ControlScene {
 protected:
  void SetUp() override {
    BuildControls();
    BuildTable();
    Build8BallRules();
    cue->StartControl(true, true, true);
    Frame();
    // The slot is held in a local object, gets its subscriber there and is handed back through the
    // setter; the cancel and drag slots go the same way.
    auto strikeSlot = facade->OnStrikeCueBall();
    strikeSlot.Add(this, [this](Fix64Vec3 p, Vector3 a, Vector2 s, float e, float pw, float ph, Fix64PhysImpulse i) {
      strikes.push_back({p, a, s, e, pw, ph, i});
    });
    facade->SetOnStrikeCueBall(strikeSlot);
    auto cancelSlot = facade->OnCancelStrike();
    cancelSlot.Add(this, [this] { ++cancels; });
    facade->SetOnCancelStrike(cancelSlot);
    auto dragSlot = facade->OnDragPower();
    dragSlot.Add(this, [this](float p) { drags.push_back(p); });
    facade->SetOnDragPower(dragSlot);
    ctrl->EventAfterStrike.Add(this, [this](Orvane::Rules::PoolRulesBase*, int, int) {
      // Keeps the frame of the first strike after a reset; -1 stands for none so far, and a later
      // strike does not overwrite it.
      if (struckOnFrame < 0) struckOnFrame = Engine::Time::FrameCount();
    });
  }
  void TearDown() override {
    // The subscriber captures this fixture, so it is taken off before the base tears the scene
    // down.
    ctrl->EventAfterStrike.Remove(this);
    ControlScene::TearDown();
  }
  float KnobY() const {
    return Engine::RectTransform::Of(*topSlider->m_SliderButton.Get()->GetSceneObject())->AnchoredPosition().y;
  }
  // Drags the knob down by `pixels` and lets go there; the frame of the release.
  int64_t StrikeAt(float pixels) {
    PressAndDrag({pixels});
    // Read after the drag and before the release, so that the phase the strike reports can be
    // compared with it exactly.
    phaseAtRelease = noise->GetTimingValue();
    // The release happens where the drag ended, so it adds no movement of its own: 50 pixels stay
    // a power of 0.05.
    Release(kKnobX, kKnobY - pixels);
    return Engine::Time::FrameCount();
  }

  std::vector<StrikeEvent> strikes;
  std::vector<float> drags;
  int cancels = 0;
  int64_t struckOnFrame = -1;
  float phaseAtRelease = 0.0f;
};

// Full travel is 1000 pixels, so 100 pixels down give 0.1. With the pointer at 0 the power stands
// at 1, and 250 pixels back up give 1 - 250/1000 = 0.75.
TEST_F(StrikeSlider, TheKnobSetsThePowerClampedAtBothEnds) {
  struct Step {
    const char* name;
    float pointerY;
    float power;
  } steps[] = {
      {"a tenth of the way down", kKnobY - 100.0f, 0.1f},
      {"far past the full-power end", 0.0f, 1.0f},
      {"back up by a quarter", 250.0f, 0.75f},
      {"far past the zero end", 1279.0f, 0.0f},
  };
  Press(kKnobX, kKnobY);
  EXPECT_EQ(topSlider->Status(), CueStrikeSlider::MouseStatus::pressed);
  EXPECT_TRUE(noise->GetSceneObject()->ActiveSelf());  // the needle swings while the power is set
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    // One pointer move must report one drag, carrying the very value the cue state now holds.
    const std::size_t dragsBefore = drags.size();
    MoveTo(kKnobX, s.pointerY);
    EXPECT_NEAR(cue->AimPowerPerc(), s.power, 1e-6f);
    // The knob runs linearly from kSliderMinY at no power to kSliderMaxY at full power, so a
    // clamped power also stops the knob.
    EXPECT_NEAR(KnobY(), kSliderMinY + s.power * (kSliderMaxY - kSliderMinY), 1e-3f);
    ASSERT_EQ(drags.size(), dragsBefore + 1);
    EXPECT_EQ(drags.back(), cue->AimPowerPerc());
  }
}

TEST_F(StrikeSlider, AReleaseBelowTheLeastPowerCancels) {
  // 49 of 1000 pixels make 0.049, just under the least power of 0.05.
  StrikeAt(49.0f);
  EXPECT_EQ(cancels, 1);
  EXPECT_TRUE(strikes.empty());
  EXPECT_EQ(cue->AimPowerPerc(), 0.0f);
  EXPECT_EQ(KnobY(), kSliderMinY);
  EXPECT_FALSE(noise->GetSceneObject()->ActiveSelf());
  EXPECT_TRUE(topSlider->IsControllable());
  // 120 frames are well over the 48 of the needle animation, so a strike that was merely delayed
  // would still show up here.
  Frames(120);
  EXPECT_EQ(struckOnFrame, -1);
  EXPECT_TRUE(InAim());
}

TEST_F(StrikeSlider, AReleaseAtTheLeastPowerStrikesWithTheUndeflectedAimAndTheDeflectedImpulse) {
  // Aim and ball position are taken before the release, because the event has to report them as
  // they were at that moment.
  const Vector3 aim = cue->AimDirection();
  const Fix64Vec3 cueBallAt = ballsById[0]->Position();
  StrikeAt(50.0f);
  ASSERT_EQ(strikes.size(), 1u);
  EXPECT_EQ(cancels, 0);
  const StrikeEvent& s = strikes[0];
  EXPECT_EQ(s.power, 0.05f);
  EXPECT_EQ(s.aim, aim);
  EXPECT_EQ(s.position, cueBallAt);
  EXPECT_EQ(s.phase, phaseAtRelease);
  EXPECT_EQ(s.spin, (Vector2{0.0f, 0.0f}));
  EXPECT_EQ(s.elevation, 0.0f);
  // The impulse of the aim turned toward Cross(aim, up) by the release's
  // deflection.
  const int level = noise->GetAccurateLevel(0.05f, s.phase);
  // The deflection depends on the power and on the needle's phase; it is computed from the phase
  // in the event and must match the slider's own record exactly.
  const float degrees = CueStrikeSlider::DeflectionDegrees(level, noise->BiasAt(s.phase));
  EXPECT_EQ(topSlider->LastDeflection(), degrees);
  const Vector3 side = Vector3::Cross(aim, Vector3::Up()).Normalized();
  const float radians = degrees * 0.017453292f;
  // Rotates the aim by the deflection: cosine along the aim, sine along the side. At 0 degrees
  // this gives the aim back; a negative angle turns to the other side.
  const Vector3 deflected = (aim * std::cos(radians) + side * std::sin(radians)).Normalized();
  // The force is 100 x 0.05 = 5, with neither elevation nor spin. The event's aim stays
  // undeflected, so the deflection shows in the impulse alone.
  const Fix64PhysImpulse expected =
      Orvane::PoolPhysics::CueStriker::GetImpulse(100.0f * 0.05f, deflected, 0.0f, Vector2{0, 0}, 0.5f, 0.25f);
  // Raw fixed-point values are compared, since a tolerance would hide a difference in the last
  // bits.
  EXPECT_EQ(s.impulse.LinearImpulse.x.RawValue(), expected.LinearImpulse.x.RawValue());
  EXPECT_EQ(s.impulse.LinearImpulse.y.RawValue(), expected.LinearImpulse.y.RawValue());
  EXPECT_EQ(s.impulse.LinearImpulse.z.RawValue(), expected.LinearImpulse.z.RawValue());
  EXPECT_EQ(s.impulse.AngularImpulse.x.RawValue(), expected.AngularImpulse.x.RawValue());
  EXPECT_EQ(s.impulse.AngularImpulse.y.RawValue(), expected.AngularImpulse.y.RawValue());
  EXPECT_EQ(s.impulse.AngularImpulse.z.RawValue(), expected.AngularImpulse.z.RawValue());
}

TEST_F(StrikeSlider, TheRulesHoldTheOrderForTheCueAnimation) {
  struct Case {
    const char* name;
    bool needle;
    int64_t fromFrames, toFrames;
  } cases[] = {
      {"with the needle: 0.8 s, 48 frames", true, 48, 49},
      {"without the needle: the next frame", false, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case rebuilds the scene inside one test. The old subscription goes first, then the new
    // run and SetUp, and the records are reset by hand because the fixture object lives on between
    // the cases.
    ctrl->EventAfterStrike.Remove(this);
    NewRun();
    SetUp();
    strikes.clear();
    struckOnFrame = -1;
    cue->SetStrikeNoiseEnabled(c.needle);
    // 60 pixels give a power of 0.06, enough to strike and not cancel.
    const int64_t released = StrikeAt(60.0f);
    ASSERT_EQ(strikes.size(), 1u);
    // The rules took the order at once and wait for the permission.
    EXPECT_EQ(rules->Cycle().CurrentPhase(), PoolPhase::Strike);
    EXPECT_FALSE(topSlider->IsControllable());
    EXPECT_FALSE(topView->ActiveSelf());
    EXPECT_FALSE(controlUI->ActiveSelf());
    EXPECT_FALSE(noise->Enabled());
    // The permission comes back after the animation (with the camera's
    // turn to the top view after a break); the rules then apply the held
    // strike within their next phase steps.
    const std::size_t cameraCalls = camera->record.Calls().size();
    int64_t permitted = -1;
    // Ends with the first applied strike; the limit of 400 frames turns a strike that is never
    // applied into a failure instead of an endless loop.
    for (int i = 0; i < 400 && struckOnFrame < 0; ++i) {
      Frame();
      if (permitted < 0 && camera->record.Calls().size() > cameraCalls) permitted = Engine::Time::FrameCount();
      if (permitted < 0) {
        EXPECT_LT(struckOnFrame, 0);  // nothing moves before the permission
      }
    }
    ASSERT_GE(permitted, 0);
    EXPECT_GE(permitted - released, c.fromFrames);
    EXPECT_LE(permitted - released, c.toFrames);
    ASSERT_GE(struckOnFrame, 0);
    // The rules may take up to two frames after the permission to apply the held strike.
    EXPECT_LE(struckOnFrame - permitted, 2);
  }
}

TEST_F(StrikeSlider, AfterTheStrikeTheCueStateIsClearAndTheAimLineHidden) {
  // Spin and elevation are set to values other than zero, so that their zeros after the strike
  // prove a reset.
  cue->SetSidingPoint({0.1f, 0.1f});
  cue->SetCueAngle(0.2f);
  Frame();
  // Counts before the strike are the baseline; the strike may add exactly one hide call.
  const int hides = drawer->record.Count("HidePhysicsAimLine");
  StrikeAt(300.0f);
  ASSERT_TRUE(RunUntil([this] { return struckOnFrame >= 0; }, 400));
  EXPECT_EQ(cue->AimPowerPerc(), 0.0f);
  EXPECT_EQ(cue->SidingPoint(), (Vector2{0.0f, 0.0f}));
  EXPECT_EQ(cue->CueAngle(), 0.0f);
  EXPECT_FALSE(cue->IsAimLineChange());
  EXPECT_EQ(drawer->record.Count("HidePhysicsAimLine"), hides + 1);
  EXPECT_FALSE(cue3D->shown);
  EXPECT_FALSE(noise->GetSceneObject()->ActiveSelf());
  EXPECT_EQ(camera->record.Calls().back(), "ShowTopView");  // the break
  // One more frame must not bring a new redraw request, which would draw the hidden line again.
  const int redraws = drawer->record.Count("needDrawAimLine");
  Frame();
  EXPECT_EQ(drawer->record.Count("needDrawAimLine"), redraws);
}

TEST_F(StrikeSlider, AReleaseOnASliderThatIsNotControllableChangesNothing) {
  // Control is taken away before the press, so press, drag and release all have to be ignored and
  // the status stays released.
  cue->SetControllable(false);
  StrikeAt(300.0f);
  EXPECT_TRUE(strikes.empty());
  EXPECT_EQ(cancels, 0);
  EXPECT_EQ(cue->AimPowerPerc(), 0.0f);
  EXPECT_EQ(topSlider->Status(), CueStrikeSlider::MouseStatus::released);
}

TEST_F(StrikeSlider, AnImpulseBeyondTheTextsPrecisionIsPlayedWithTheBitsTheReceiverReads) {
  using Orvane::PoolControl::StrikeText;
  // A cue far stronger than any real one: the impulse lies above 2^53 raw,
  // where the text's way through a double drops bits.
  cue->GameSetting.strikeForce = 4.1234567e8f;
  std::vector<Fix64PhysImpulse> ordered;
  // The subscriber writes into a local vector, so it is removed right after the release, before
  // that vector goes out of scope. The order arrives within the release itself.
  rules->CurrentPlayer()->EventOnOrderStrike.Add(this, [&ordered](Fix64PhysImpulse i) { ordered.push_back(i); });
  const Vector3 aim = cue->AimDirection();
  StrikeAt(1000.0f);
  rules->CurrentPlayer()->EventOnOrderStrike.Remove(this);
  ASSERT_EQ(strikes.size(), 1u);
  const Fix64PhysImpulse& sent = strikes[0].impulse;
  ASSERT_EQ(ordered.size(), 1u);
  // This device strikes with the impulse it sends.
  const FixedMath::Fix64 sentValues[] = {sent.LinearImpulse.x, sent.LinearImpulse.y, sent.LinearImpulse.z,
                                         sent.AngularImpulse.x, sent.AngularImpulse.y, sent.AngularImpulse.z};
  const FixedMath::Fix64 playedValues[] = {ordered[0].LinearImpulse.x,  ordered[0].LinearImpulse.y,
                                           ordered[0].LinearImpulse.z,  ordered[0].AngularImpulse.x,
                                           ordered[0].AngularImpulse.y, ordered[0].AngularImpulse.z};
  bool beyond = false;
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(playedValues[i].RawValue(), sentValues[i].RawValue());
    // The receiver reads the same bits from the text.
    FixedMath::Fix64 read;
    std::string error;
    // Stops the test when the text cannot be read, as the comparison below would otherwise use a
    // value that was not read.
    ASSERT_TRUE(StrikeText::TryRead(StrikeText::Write(sentValues[i]), read, error)) << error;
    EXPECT_EQ(read.RawValue(), sentValues[i].RawValue());
    const int64_t raw = sentValues[i].RawValue();
    // A double holds 53 significant bits, so integers beyond 2^53 in either direction can lose
    // their low bits. At least one component has to be that large, or the test would not reach the
    // case it is about.
    beyond = beyond || raw > (int64_t{1} << 53) || raw < -(int64_t{1} << 53);
  }
  EXPECT_TRUE(beyond);
  // The striker's own bits would not have survived the text.
  const int level = noise->GetAccurateLevel(1.0f, strikes[0].phase);
  const float degrees = CueStrikeSlider::DeflectionDegrees(level, noise->BiasAt(strikes[0].phase));
  const Vector3 side = Vector3::Cross(aim, Vector3::Up()).Normalized();
  const float radians = degrees * 0.017453292f;
  const Vector3 deflected = (aim * std::cos(radians) + side * std::sin(radians)).Normalized();
  // The same impulse made directly by the striker at full power, without the way through the text.
  const Fix64PhysImpulse made =
      Orvane::PoolPhysics::CueStriker::GetImpulse(4.1234567e8f, deflected, 0.0f, Vector2{0, 0}, 0.5f, 0.25f);
  const FixedMath::Fix64 madeValues[] = {made.LinearImpulse.x,  made.LinearImpulse.y,  made.LinearImpulse.z,
                                         made.AngularImpulse.x, made.AngularImpulse.y, made.AngularImpulse.z};
  bool differs = false;
  for (int i = 0; i < 6; ++i) {
    differs = differs || madeValues[i].RawValue() != sentValues[i].RawValue();
    // One round trip through the text turns the striker's value into the one sent, which ties the
    // sent bits to the text and not to another rounding.
    EXPECT_EQ(StrikeText::RoundTrip(madeValues[i]).RawValue(), sentValues[i].RawValue());
  }
  EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace ControlTest
