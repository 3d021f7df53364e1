// The animator: parameters and transitions, Play and exit times, events and
// their receivers, time modes, and the poses clips put on objects.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/RuntimeFixture.h"
#include "engine/SceneObject.h"
#include "engine/Time.h"
#include "engine/animation/AnimationClip.h"
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/animation/AnimationTestParts.h"

namespace {

using AnimationTest::EventLog;
using Engine::AnimatedProperty;
using Engine::AnimationClip;
using Engine::AnimationEvent;
using Engine::Animator;
using Engine::AnimatorController;
using Engine::AnimatorParameterType;
using Engine::Curve;
using Engine::SceneObject;
using Strings = std::vector<std::string>;

// Frames of exactly 0.1 s (a binary-exact step would hide nothing here: the
// tests pick event times away from frame edges).
constexpr double kFrame = 0.1;

// Runs an animator through frames of chosen length and checks the state, time, events and poses
// that result. Most tests build a controller out of clips, hand it to an animator, then mix
// parameter calls with frames: a parameter takes effect when the next frame runs, while Play
// switches at once. The frame that takes a transition leaves the new state at time 0, so the
// counts of frames below include one for entering. The tests share the object_ pointer, which
// follows the latest object stored in it, and table tests destroy that object at the end of each
// round.
std::shared_ptr<AnimationClip> Clip(const char* name, float length, bool loop) {
  return std::make_shared<AnimationClip>(name, length, loop);
}

// Idle (looped, 1 s) <-> Walk (looped, 1 s) on the bool "IsMoving"; any state
// -> Attack (once, 0.5 s) on the trigger "Attack"; Attack -> Idle at its end.
std::shared_ptr<AnimatorController> Actor() {
  auto controller = std::make_shared<AnimatorController>();
  controller->AddParameter("IsMoving", AnimatorParameterType::Bool);
  controller->AddParameter("Attack", AnimatorParameterType::Trigger);
  controller->AddParameter("Die", AnimatorParameterType::Trigger);
  // Added first, and no default state is named, so this is the state the tests expect an animator
  // to start in.
  controller->AddState("Idle", Clip("IdleClip", 1.0f, true));
  controller->AddState("Walk", Clip("WalkClip", 1.0f, true));
  controller->AddState("Attack", Clip("AttackClip", 0.5f, false));
  // A state may have no clip at all.
  controller->AddState("Dead", nullptr);
  // A bool condition gives the value it waits for; a trigger condition, as below, gives the name
  // alone.
  controller->AddTransition("Idle", "Walk", {{"IsMoving", true}});
  controller->AddTransition("Walk", "Idle", {{"IsMoving", false}});
  controller->AddAnyStateTransition("Attack", {{"Attack"}});
  controller->AddAnyStateTransition("Dead", {{"Die"}});
  // No conditions, just an exit time in normalised units: 1.0 is the end of the clip, 0.5 s after
  // Attack begins.
  controller->AddTransition("Attack", "Idle", {}, 1.0f);
  return controller;
}

class AnimatorTest : public EngineTest::RuntimeFixture {
 protected:
  // Long frames are taken whole (not cut to the default third of a second).
  AnimatorTest() { Engine::Time::SetMaximumDeltaTime(2.0f); }
  // Points object_ at the new object, so a test that calls this twice must keep its own pointer to
  // the first animator. The default name "Model" appears in the warnings that the tests compare.
  Animator* Make(std::shared_ptr<const AnimatorController> controller, const char* name = "Model") {
    object_ = SceneObject::Create(name);
    Animator* animator = object_->AddComponent<Animator>();
    animator->SetController(std::move(controller));
    return animator;
  }
  // Hides the base class's two-argument version, so the call has to be qualified.
  void Frames(int n) { RuntimeFixture::Frames(n, kFrame); }

  // Null until Make or the test itself sets it; a test that builds its own hierarchy may leave it
  // null.
  SceneObject* object_ = nullptr;
};

// ---- parameters and transitions ----------------------------------------------------

TEST_F(AnimatorTest, ATriggerIsConsumedByOneTransition) {
  Animator* a = Make(Actor());
  Frame(kFrame);
  a->SetTrigger("Attack");
  a->SetTrigger("Attack");  // setting twice is still one trigger
  Frame(kFrame);
  EXPECT_EQ(a->CurrentStateName(), "Attack");
  // GetBool also reads a trigger, true while it is set and not yet consumed. Had the second
  // SetTrigger been counted separately, it would still be true here.
  EXPECT_FALSE(a->GetBool("Attack"));
  Frames(3);  // not taken again: the attack runs on
  EXPECT_EQ(a->CurrentStateName(), "Attack");
  // The frame that took the transition left Attack at 0; three more give 0.3 / 0.5 = 0.6.
  EXPECT_NEAR(a->NormalizedTime(), 0.6f, 1e-5f);
}

TEST_F(AnimatorTest, ATriggerNoTransitionUsesStaysSetUntilReset) {
  auto controller = std::make_shared<AnimatorController>();
  controller->AddParameter("Go", AnimatorParameterType::Trigger);
  controller->AddParameter("Ready", AnimatorParameterType::Bool);
  controller->AddState("Wait", Clip("W", 1.0f, true));
  controller->AddState("Gone", Clip("G", 1.0f, true));
  // Both conditions must hold in the same frame. While Ready is false the transition isn't taken,
  // so Go must not be used up by the attempt.
  controller->AddTransition("Wait", "Gone", {{"Ready", true}, {"Go"}});
  Animator* a = Make(controller);
  a->SetTrigger("Go");
  Frames(3);
  EXPECT_EQ(a->CurrentStateName(), "Wait");
  EXPECT_TRUE(a->GetBool("Go"));
  // Go was set frames ago and is still waiting, so Ready is all that was lacking.
  a->SetBool("Ready", true);
  Frame(kFrame);
  EXPECT_EQ(a->CurrentStateName(), "Gone");
  EXPECT_FALSE(a->GetBool("Go"));

  Animator* b = Make(controller, "Other");
  b->SetTrigger("Go");
  b->ResetTrigger("Go");
  // With Ready true, the reset trigger is the one condition left unmet, so staying in Wait shows
  // that the reset worked.
  b->SetBool("Ready", true);
  Frame(kFrame);
  EXPECT_EQ(b->CurrentStateName(), "Wait");
}

TEST_F(AnimatorTest, BoolTransitionsSwitchAtOnceBothWays) {
  struct Case {
    const char* name;
    bool moving;
    const char* expected;
  };
  // The steps run in order on one animator, each starting from the state the last one left. "keeps
  // moving" shows that a bool, unlike a trigger, isn't used up by the transition it caused.
  const Case steps[] = {
      {"still", false, "Idle"}, {"starts moving", true, "Walk"}, {"keeps moving", true, "Walk"}, {"stops", false, "Idle"},
  };
  Animator* a = Make(Actor());
  for (const Case& c : steps) {
    SCOPED_TRACE(c.name);
    a->SetBool("IsMoving", c.moving);
    Frame(kFrame);
    EXPECT_EQ(a->CurrentStateName(), c.expected);
    EXPECT_EQ(a->GetBool("IsMoving"), c.moving);
  }
  // A switch starts the new state at its beginning.
  EXPECT_FLOAT_EQ(a->NormalizedTime(), 0.0f);
}

TEST_F(AnimatorTest, AnyStateTransitionsComeFirstAndNeverReenterThePlayingState) {
  Animator* a = Make(Actor());
  // Idle -> Walk and any state -> Attack are now both possible in the same frame, so the result
  // shows which is tried first.
  a->SetBool("IsMoving", true);
  a->SetTrigger("Attack");
  Frame(kFrame);
  EXPECT_EQ(a->CurrentStateName(), "Attack");  // the trigger's any-state transition won over Idle -> Walk
  Frames(2);
  // Set again while Attack is playing: the any-state transition would lead back into the same
  // state, so it is passed over.
  a->SetTrigger("Attack");
  Frame(kFrame);
  EXPECT_EQ(a->CurrentStateName(), "Attack");
  // Entered at 0, then two frames and one more: 0.3 / 0.5 = 0.6. A restart would have given 0.
  EXPECT_NEAR(a->NormalizedTime(), 0.6f, 1e-5f);  // not restarted
  EXPECT_TRUE(a->GetBool("Attack"));              // and so not consumed
}

TEST_F(AnimatorTest, ExitTimeWaitsForTheEndOfTheClip) {
  Animator* a = Make(Actor());
  a->Play("Attack");
  // Play starts Attack at 0 without needing a frame, so four frames give 0.4 / 0.5 = 0.8, still
  // short of the exit time.
  Frames(4);
  EXPECT_EQ(a->CurrentStateName(), "Attack");
  EXPECT_NEAR(a->NormalizedTime(), 0.8f, 1e-5f);
  // The fifth frame reaches 0.5 s, and the exit must be taken in that same frame and not one
  // later.
  Frame(kFrame);
  EXPECT_EQ(a->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, PlaySwitchesAtOnceAtTheGivenTime) {
  Animator* a = Make(Actor());
  // Keeps Walk from leaving at the next frame through its transition on IsMoving being false.
  a->SetBool("IsMoving", true);
  a->Play("Walk", 0.25f);
  // Checked before any frame has run: Play doesn't wait for one.
  EXPECT_EQ(a->CurrentStateName(), "Walk");
  EXPECT_TRUE(a->IsInState("Walk"));
  EXPECT_FLOAT_EQ(a->NormalizedTime(), 0.25f);
  Frame(kFrame);
  EXPECT_NEAR(a->NormalizedTime(), 0.35f, 1e-5f);
  Frames(10);
  // Normalised time isn't wrapped at 1: 0.35 plus ten frames of 0.1 is 1.35, meaning one full run
  // and 0.35 of the second. The tolerance is wider because more additions have been rounded.
  EXPECT_NEAR(a->NormalizedTime(), 1.35f, 1e-4f);  // a looped clip counts its runs
}

TEST_F(AnimatorTest, ClipLengthsByName) {
  Animator* a = Make(Actor());
  EXPECT_FLOAT_EQ(a->GetClipLength("AttackClip"), 0.5f);
  EXPECT_FLOAT_EQ(a->GetClipLength("IdleClip"), 1.0f);
  EngineTest::LogCapture log;
  // Attack is the state and AttackClip its clip. A failed lookup returns 0 and logs a warning.
  EXPECT_FLOAT_EQ(a->GetClipLength("Attack"), 0.0f);  // a state's name is not a clip's
  EXPECT_TRUE(log.Contains("no clip 'Attack'"));
}

TEST_F(AnimatorTest, UnknownNamesAreWarnedAboutAndChangeNothing) {
  struct Case {
    const char* name;
    // A plain function pointer is enough, since the lambdas below capture nothing.
    void (*call)(Animator&);
    const char* warning;
  };
  const Case cases[] = {
      {"SetBool", [](Animator& a) { a.SetBool("Running", true); }, "Animator of 'Model': no parameter 'Running'."},
      {"SetTrigger", [](Animator& a) { a.SetTrigger("Jump"); }, "Animator of 'Model': no parameter 'Jump'."},
      {"ResetTrigger", [](Animator& a) { a.ResetTrigger("Jump"); }, "Animator of 'Model': no parameter 'Jump'."},
      {"Play", [](Animator& a) { a.Play("Fly"); }, "Animator of 'Model': no state 'Fly'."},
      {"a trigger set as a bool", [](Animator& a) { a.SetBool("Attack", true); },
       "Animator of 'Model': the parameter 'Attack' is not a bool."},
      {"a bool set as a trigger", [](Animator& a) { a.SetTrigger("IsMoving"); },
       "Animator of 'Model': the parameter 'IsMoving' is not a trigger."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new animator for each case, so nothing set by one call can hide the effect of the next.
    Animator* a = Make(Actor());
    EngineTest::LogCapture log;
    c.call(*a);
    EXPECT_EQ(log.Count(c.warning), 1);
    // Gives a wrongly stored parameter the chance to act: if SetBool had set Attack after its
    // warning, this frame would leave Idle.
    Frame(kFrame);
    EXPECT_EQ(a->CurrentStateName(), "Idle");
    EXPECT_FALSE(a->GetBool("Attack"));
    EXPECT_FALSE(a->GetBool("IsMoving"));
    object_->Destroy();
  }
}

// ---- events ----------------------------------------------------------------------

struct EventCase {
  const char* name;
  float length;
  bool loop;
  // May be listed in any order: the second case gives C, A, B and expects A, B, C.
  std::vector<AnimationEvent> events;
  std::vector<double> frames;  // frame times
  Strings expected;            // everything heard, in order
};

TEST_F(AnimatorTest, EventsFireOnceEachInTimeOrder) {
  // The counts follow from the total time. 32 frames are 3.2 s and pass 0.5, 1.5 and 2.5, so Step
  // is heard three times; one frame of 1.7 s over a 0.5 s loop passes 0.1, 0.6, 1.1 and 1.6, so
  // Tick is heard four times. Where one run ends and the next begins, the end event comes before
  // the start event. An event at time 0 waits for the first frame that moves time on. The float
  // argument reads 2.500000 because the log uses std::to_string.
  const EventCase cases[] = {
      {"each once over short frames", 1.0f, false, {{0.25f, "A"}, {0.55f, "B"}}, std::vector<double>(15, 0.1), {"A", "B"}},
      {"all of them in one long frame, in order", 1.0f, false, {{0.7f, "C"}, {0.2f, "A"}, {0.4f, "B"}}, {0.9}, {"A", "B", "C"}},
      {"at time 0 on entry", 1.0f, false, {{0.0f, "Start"}}, {0.1, 0.1, 0.1}, {"Start"}},
      {"at the end of a clip played once", 0.5f, false, {{0.5f, "End"}}, std::vector<double>(10, 0.1), {"End"}},
      {"on every loop", 1.0f, true, {{0.5f, "Step"}}, std::vector<double>(32, 0.1), {"Step", "Step", "Step"}},
      {"every loop of a long frame", 0.5f, true, {{0.1f, "Tick"}}, {1.7}, {"Tick", "Tick", "Tick", "Tick"}},
      {"a looped clip's start and end", 1.0f, true, {{0.0f, "In"}, {1.0f, "Out"}}, std::vector<double>(21, 0.1),
       {"In", "Out", "In", "Out", "In"}},
      {"arguments", 1.0f, false, {{0.1f, "T", std::string("hit")}, {0.2f, "F", 2.5f}, {0.3f, "I", 7}}, {0.5},
       {"T(hit)", "F(2.500000)", "I(7)"}},
      {"none while time stands still", 1.0f, false, {{0.0f, "Start"}, {0.5f, "Half"}}, {0.0, 0.0}, {}},
  };
  for (const EventCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto clip = Clip("Clip", c.length, c.loop);
    for (const AnimationEvent& e : c.events) clip->AddEvent(e);
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Only", clip);
    Make(controller);
    // Added after the controller was set but before any frame, so it hears even the events at time
    // 0.
    auto* log = object_->AddComponent<EventLog>();
    for (const double dt : c.frames) Frame(dt);
    EXPECT_EQ(log->heard, c.expected);
    object_->Destroy();
    Frame(kFrame);
  }
}

TEST_F(AnimatorTest, EventsOfAStateEnteredByATransitionFireFromItsStart) {
  auto attack = Clip("AttackClip", 0.5f, false);
  attack->AddEvent({0.0f, "Swing"});
  attack->AddEvent({0.3f, "AttackContact"});
  // Lies at the same moment as the exit time below, so it must fire before the transition leaves
  // the state.
  attack->AddEvent({0.5f, "Done"});
  auto controller = std::make_shared<AnimatorController>();
  controller->AddParameter("Attack", AnimatorParameterType::Trigger);
  controller->AddState("Idle", Clip("Idle", 1.0f, true));
  controller->AddState("Attack", attack);
  controller->AddAnyStateTransition("Attack", {{"Attack"}});
  controller->AddTransition("Attack", "Idle", {}, 1.0f);
  Make(controller);
  auto* log = object_->AddComponent<EventLog>();
  Animator* a = object_->GetComponent<Animator>();
  Frame(kFrame);
  a->SetTrigger("Attack");
  // The first frame enters Attack, five more play its 0.5 s and bring it back to Idle, and the
  // last two would show any event firing again.
  Frames(8);
  EXPECT_EQ(log->heard, (Strings{"Swing", "AttackContact", "Done"}));
  EXPECT_EQ(a->CurrentStateName(), "Idle");
}

// Passes the contact event of an animated model on to the enemy on its parent.
class EnemyBody : public Engine::Component {
 public:
  // Raised by EventPasser when it hears the contact event on the model.
  int contacts = 0;
};
class EventPasser : public Engine::Component, public Engine::AnimationEventReceiver {
 public:
  // Belongs on a child object, as it goes straight through the parent's transform. Other events
  // are ignored, and so is a parent without an EnemyBody.
  void OnAnimationEvent(const AnimationEvent& event) override {
    if (event.function != "AttackContact") return;
    if (auto* enemy = GetTransform()->Parent()->GetSceneObject().GetComponent<EnemyBody>()) ++enemy->contacts;
  }
};

TEST_F(AnimatorTest, EventsGoToTheLiveReceiversOnTheAnimatorsObjectOnly) {
  auto clip = Clip("Attack", 1.0f, false);
  clip->AddEvent({0.5f, "AttackContact"});
  auto controller = std::make_shared<AnimatorController>();
  controller->AddState("Attack", clip);

  SceneObject* enemy = SceneObject::Create("Enemy");
  auto* body = enemy->AddComponent<EnemyBody>();
  // This log, the one on the grandchild and the disabled one must stay empty; each would show a
  // different way for events to travel too far.
  auto* onParent = enemy->AddComponent<EventLog>();
  SceneObject* model = SceneObject::Create("Model", &enemy->GetTransform());
  model->AddComponent<Animator>()->SetController(controller);
  auto* first = model->AddComponent<EventLog>();
  auto* disabled = model->AddComponent<EventLog>();
  disabled->SetEnabled(false);
  // A second live receiver on the model: it and the first log must both hear the same event.
  model->AddComponent<EventPasser>();
  SceneObject* grandchild = SceneObject::Create("Sword", &model->GetTransform());
  auto* below = grandchild->AddComponent<EventLog>();

  // Ten frames are 1.0 s, well past the event at 0.5 s.
  Frames(10);
  EXPECT_EQ(first->heard, Strings{"AttackContact"});
  EXPECT_TRUE(disabled->heard.empty());
  EXPECT_TRUE(onParent->heard.empty());
  EXPECT_TRUE(below->heard.empty());
  EXPECT_EQ(body->contacts, 1);  // through the passer on the model
}

TEST_F(AnimatorTest, AnEventWithNoReceiverIsNoError) {
  auto clip = Clip("C", 0.2f, true);
  clip->AddEvent({0.1f, "Nobody"});
  auto controller = std::make_shared<AnimatorController>();
  controller->AddState("S", clip);
  Animator* a = Make(controller);
  // Started after the set-up, so the log holds just what the frames write.
  EngineTest::LogCapture log;
  Frames(5);
  EXPECT_TRUE(log.Entries().empty());
  // 0.5 s over a 0.2 s loop is 2.5 runs, so the event time was passed repeatedly and playback went
  // on regardless.
  EXPECT_NEAR(a->NormalizedTime(), 2.5f, 1e-4f);
}

// Plays another state when it hears "Switch".
class Switcher : public Engine::Component, public Engine::AnimationEventReceiver {
 public:
  void OnAnimationEvent(const AnimationEvent& event) override {
    heard.push_back(event.function);
    // Calls Play while the animator is still handing out this frame's events, the case the next
    // test is about.
    if (event.function == "Switch") GetComponent<Animator>()->Play("Other");
  }
  Strings heard;
};

TEST_F(AnimatorTest, AHandlerThatChangesTheStateEndsThatFramesEvents) {
  auto clip = Clip("C", 1.0f, false);
  clip->AddEvent({0.2f, "Switch"});
  clip->AddEvent({0.4f, "Late"});
  auto controller = std::make_shared<AnimatorController>();
  controller->AddState("First", clip);
  controller->AddState("Other", Clip("O", 1.0f, true));
  Make(controller);
  auto* switcher = object_->AddComponent<Switcher>();
  // One frame covers both 0.2 and 0.4. Once Switch has moved the animator to Other, Late belongs
  // to a state that is no longer playing and must be dropped.
  Frame(0.9);
  EXPECT_EQ(switcher->heard, Strings{"Switch"});
  EXPECT_EQ(object_->GetComponent<Animator>()->CurrentStateName(), "Other");
}

// ---- time ------------------------------------------------------------------------

TEST_F(AnimatorTest, TimeModesAndTheEnabledFlag) {
  struct Case {
    const char* name;
    Engine::AnimatorUpdateMode mode;
    float timeScale;
    bool enabled;
    float expected;  // normalised time after 5 frames of 0.1 s
  };
  // The clip is 1 s long, so the expected value is 5 x 0.1 x the scale in game time (0.25 at scale
  // 0.5) and 0.5 in unscaled time. The disabled case uses unscaled time at scale 1, so that
  // nothing but the flag can hold it still.
  const Case cases[] = {
      {"game time", Engine::AnimatorUpdateMode::GameTime, 1.0f, true, 0.5f},
      {"game time, scaled", Engine::AnimatorUpdateMode::GameTime, 0.5f, true, 0.25f},
      {"game time at scale 0 stands still", Engine::AnimatorUpdateMode::GameTime, 0.0f, true, 0.0f},
      {"unscaled at scale 0 plays on", Engine::AnimatorUpdateMode::UnscaledTime, 0.0f, true, 0.5f},
      {"disabled stands still", Engine::AnimatorUpdateMode::UnscaledTime, 1.0f, false, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto controller = std::make_shared<AnimatorController>();
    controller->AddState("Hide", Clip("Hide", 1.0f, false));
    Animator* a = Make(controller);
    a->SetUpdateMode(c.mode);
    a->SetEnabled(c.enabled);
    Engine::Time::SetTimeScale(c.timeScale);
    Frames(5);
    EXPECT_NEAR(a->NormalizedTime(), c.expected, 1e-5f);
    // The time scale is global and not part of the animator, so it is put back before the next
    // case or test runs.
    Engine::Time::SetTimeScale(1.0f);
    object_->Destroy();
    Frame(kFrame);
  }
}

TEST_F(AnimatorTest, ADisabledAnimatorKeepsItsStateAndTimeAndGoesOnWhenEnabled) {
  Animator* a = Make(Actor());
  a->SetBool("IsMoving", true);
  a->Play("Walk");
  Frames(3);
  a->SetEnabled(false);
  // The parameter is stored while the animator is disabled, but the transition it allows has to
  // wait.
  a->SetBool("IsMoving", false);
  Frames(5);
  EXPECT_EQ(a->CurrentStateName(), "Walk");
  // Just the three frames before it was disabled count.
  EXPECT_NEAR(a->NormalizedTime(), 0.3f, 1e-5f);
  a->SetEnabled(true);
  // The first enabled frame takes Walk -> Idle on the value set in the meantime.
  Frame(kFrame);
  EXPECT_EQ(a->CurrentStateName(), "Idle");
}

// ---- poses -------------------------------------------------------------------------

TEST_F(AnimatorTest, ClipsPoseTheObjectAndItsChildrenByPath) {
  auto clip = Clip("Pose", 1.0f, false);
  // The empty path is the animator's own object; other paths go down from it by child names joined
  // with "/".
  clip->AddTrack("", AnimatedProperty::PositionY, Curve::Linear(0.0f, 0.0f, 1.0f, 2.0f));
  clip->AddTrack("Arm", AnimatedProperty::RotationZ, Curve::Linear(0.0f, 0.0f, 1.0f, 90.0f));
  clip->AddTrack("Arm/Hand", AnimatedProperty::ScaleX, Curve::Linear(0.0f, 1.0f, 1.0f, 3.0f));
  clip->AddTrack("Arm/Hand", AnimatedProperty::Alpha, Curve::Linear(0.0f, 1.0f, 1.0f, 0.0f));
  // Drives the object's active flag: expected off at 0.25, before the key at 0.5, and on at 0.75.
  clip->AddTrack("Flash", AnimatedProperty::Active, Curve{{0.0f, 0.0f}, {0.5f, 1.0f}});
  // No such child exists. The track must be skipped without disturbing the others.
  clip->AddTrack("Missing/Path", AnimatedProperty::PositionX, Curve::Linear(0.0f, 0.0f, 1.0f, 5.0f));
  auto controller = std::make_shared<AnimatorController>();
  controller->AddState("Pose", clip);
  object_ = SceneObject::Create("Root");
  // x and z get values the clip doesn't drive, so a pose that wrote the whole vector would show.
  object_->GetTransform().SetLocalPosition({7.0f, 0.0f, 1.0f});
  SceneObject* arm = SceneObject::Create("Arm", &object_->GetTransform());
  SceneObject* hand = SceneObject::Create("Hand", &arm->GetTransform());
  auto* tint = hand->AddComponent<AnimationTest::Tint>();
  tint->color = Engine::Color(0.2f, 0.4f, 0.6f, 1.0f);
  SceneObject* flash = SceneObject::Create("Flash", &object_->GetTransform());
  object_->AddComponent<Animator>()->SetController(controller);

  // At a quarter of the clip: y = 2 x 0.25 = 0.5, rotation 90 x 0.25 = 22.5, scale 1 + 2 x 0.25 =
  // 1.5, alpha 1 - 0.25 = 0.75.
  Frame(0.25);
  EXPECT_FLOAT_EQ(object_->GetTransform().LocalPosition().y, 0.5f);
  EXPECT_FLOAT_EQ(object_->GetTransform().LocalPosition().x, 7.0f);  // untouched axes stay
  EXPECT_NEAR(arm->GetTransform().LocalEulerAngles().z, 22.5f, 1e-3f);
  EXPECT_FLOAT_EQ(hand->GetTransform().LocalScale().x, 1.5f);
  EXPECT_FLOAT_EQ(hand->GetTransform().LocalScale().y, 1.0f);
  EXPECT_FLOAT_EQ(tint->color.a, 0.75f);
  EXPECT_FLOAT_EQ(tint->color.g, 0.4f);  // only alpha is driven
  EXPECT_FALSE(flash->ActiveSelf());
  Frame(0.5);
  EXPECT_TRUE(flash->ActiveSelf());
  // Brings the total to 1.75 s, beyond the 1 s clip, so the values must be those of the last keys:
  // 2, 0 and 90.
  Frame(1.0);  // a clip played once holds its last pose
  EXPECT_FLOAT_EQ(object_->GetTransform().LocalPosition().y, 2.0f);
  EXPECT_FLOAT_EQ(tint->color.a, 0.0f);
  EXPECT_NEAR(arm->GetTransform().LocalEulerAngles().z, 90.0f, 1e-3f);
}

TEST_F(AnimatorTest, ARotationAxisTheClipLeavesAloneKeepsItsAngle) {
  // Past 90 degrees about x, reading Euler angles back gives another triple
  // for the same rotation; the y the object started with must stay 30.
  auto clip = Clip("Flip", 1.0f, false);
  // 170 degrees in ten frames is 17 a frame; the sixth, at 102, is the first past 90.
  clip->AddTrack("", AnimatedProperty::RotationX, Curve::Linear(0.0f, 0.0f, 1.0f, 170.0f));
  auto controller = std::make_shared<AnimatorController>();
  controller->AddState("Flip", clip);
  object_ = SceneObject::Create("Lid");
  object_->GetTransform().SetLocalEulerAngles({0.0f, 30.0f, 0.0f});
  object_->AddComponent<Animator>()->SetController(controller);
  for (int frame = 1; frame <= 10; ++frame) {
    Frame(kFrame);
    const Engine::Quaternion expected = Engine::Quaternion::Euler(17.0f * static_cast<float>(frame), 30.0f, 0.0f);
    // A quaternion and its negative are the same rotation, so the absolute dot product is compared
    // with 1.
    EXPECT_NEAR(std::fabs(Engine::Quaternion::Dot(object_->GetTransform().LocalRotation(), expected)), 1.0f, 1e-5f)
        << "frame " << frame;
  }
}

TEST_F(AnimatorTest, TheAnimatorPosesAfterTheUpdatesAndBeforeTheLateUpdates) {
  // What OnUpdate writes, the animator overwrites; what OnLateUpdate reads is the pose.
  struct Probe : Engine::Component {
    // Starts at a value the clip can't produce, so a late update that never ran would show.
    float seenLate = -1.0f;
    void OnUpdate() override { GetTransform()->SetLocalPosition({0.0f, 100.0f, 0.0f}); }
    void OnLateUpdate() override { seenLate = GetTransform()->LocalPosition().y; }
  };
  auto clip = Clip("Up", 1.0f, false);
  clip->AddTrack("", AnimatedProperty::PositionY, Curve::Linear(0.0f, 0.0f, 1.0f, 1.0f));
  auto controller = std::make_shared<AnimatorController>();
  controller->AddState("Up", clip);
  Make(controller);
  auto* probe = object_->AddComponent<Probe>();
  // Half of the clip gives y = 0.5. Posing before OnUpdate, or after OnLateUpdate, would leave 100
  // to be read.
  Frame(0.5);
  EXPECT_FLOAT_EQ(probe->seenLate, 0.5f);
}

}  // namespace
