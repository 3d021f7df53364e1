// The developer switches and the panel's operations: the default switches,
// the time-scale steps, the toggles, the two scripted input sequences
// replayed on the standard table and the best-shot aim.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Random.h"
#include "engine/Time.h"
#include "poolphysics/CueStriker.h"
#include "rules/Pool9BallGameStates.h"
#include "rules/PoolRules9Ball.h"
#include "tableplay/control/ActPlayer.h"
#include "tableplay/control/ControlScene.h"
#include "tableplay/control/DebugController.h"

namespace ControlTest {
namespace {

using Engine::Vector2;
using Engine::Vector3;
using FixedMath::Fix64Vec3;
using Orvane::PoolControl::ActPlayer;
using Orvane::PoolControl::DebugController;
using Orvane::PoolPhysics::Fix64PhysImpulse;
using Type = ActPlayer::ActType;

// Presses the developer panel's operations on a controller and checks what they change: switches,
// the global time scale, the queue of scripted acts and the cue's aim. The simple tests use the
// shared instance or a panel made for one case. The sequence test queues a script through the
// controller, lets the act player start the acts frame by frame, and compares order, timing and
// final strike with the state set at the start. The best-shot tests add rules to the scene or
// leave them out, since the operation depends on them.
class Debug : public ControlScene {};

TEST_F(Debug, ASceneWithoutAPanelGetsTheDefaultSwitches) {
  DebugController* debug = DebugController::Instance();
  ASSERT_NE(debug, nullptr);
  EXPECT_TRUE(debug->IsSidingEnable());
  EXPECT_TRUE(debug->ShowStrikeAimLine());
  EXPECT_FALSE(debug->IsDebugDontHideAimLine());
  EXPECT_FALSE(debug->IsDebugAlwaysTopView());
  // Index 5 lies between the 0.5 reached by one decrease and the 1.5 reached by one increase.
  EXPECT_EQ(debug->TimeScaleIdx(), 5);
}

// A row of presses applied to a new controller, with the time scale and the label text they must
// leave.
struct TimeScaleCase {
  std::string name;
  std::function<void(DebugController&)> presses;
  float scale;
  std::string label;
};

TEST_F(Debug, TheTimeScaleStepsStopAtBothEndsAndTheResetGoesBackToOne) {
  // Makes a function that presses one operation n times. It copies n and the member pointer, so
  // the result stays valid after this call returns.
  const auto times = [](int n, void (DebugController::*op)()) {
    return [n, op](DebugController& d) {
      for (int i = 0; i < n; ++i) (d.*op)();
    };
  };
  const std::vector<TimeScaleCase> cases = {
      {"one increase", times(1, &DebugController::debugTimeScaleIncrease), 1.5f, "TimeScale\n1.50"},
      {"twelve increases end at the last entry", times(12, &DebugController::debugTimeScaleIncrease), 10.0f,
       "TimeScale\n10.00"},
      {"twelve decreases end at the first entry", times(12, &DebugController::debugTimeScaleDecrease), 0.05f,
       "TimeScale\n0.05"},
      {"a reset after twelve increases",
       [&times](DebugController& d) {
         times(12, &DebugController::debugTimeScaleIncrease)(d);
         d.debugTimeScaleReset();
       },
       1.0f, "TimeScale\n1.00"},
      {"a decrease after the last entry", [&times](DebugController& d) {
         // Thirteen presses run past the last entry on purpose. If the index went on counting
         // there, one decrease would still show 10; stopping at the end makes it 5.
         times(13, &DebugController::debugTimeScaleIncrease)(d);
         d.debugTimeScaleDecrease();
       },
       5.0f, "TimeScale\n5.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new panel for each case starts from the default index, so the presses of one case do not
    // carry over to the next.
    DebugController* debug = Engine::SceneObject::Create("Panel")->AddComponent<DebugController>();
    auto* label = Engine::SceneObject::Create("Label")->AddComponent<Engine::Text>();
    debug->timeScaleText = label;
    c.presses(*debug);
    EXPECT_EQ(Engine::Time::TimeScale(), c.scale);
    EXPECT_EQ(label->GetText(), c.label);
    debug->GetSceneObject()->Destroy();
    // The time scale is global to the engine and outlives the panel, so it is put back by hand for
    // the next case.
    Engine::Time::SetTimeScale(1.0f);
  }
}

// No label is assigned here, so the operations must work without one. The final reset also leaves
// the global scale at 1.
TEST_F(Debug, ATimeStepWithoutALabelOnlySetsTheScale) {
  DebugController* debug = DebugController::Instance();
  debug->debugTimeScaleDecrease();
  EXPECT_EQ(Engine::Time::TimeScale(), 0.5f);
  debug->debugTimeScaleReset();
  EXPECT_EQ(Engine::Time::TimeScale(), 1.0f);
}

// A switch as a pair of member pointers, the operation that flips it and the getter that shows it,
// so one loop can test them all.
struct ToggleCase {
  std::string name;
  void (DebugController::*toggle)();
  bool (DebugController::*read)() const;
};

TEST_F(Debug, EachTogglePressedTwiceLeavesItsSwitchAsItWas) {
  const std::vector<ToggleCase> cases = {
      {"always top view", &DebugController::debugAlwaysTopView, &DebugController::IsDebugAlwaysTopView},
      {"do not hide the aim line", &DebugController::debugDontHideAimLine, &DebugController::IsDebugDontHideAimLine},
  };
  DebugController* debug = DebugController::Instance();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The starting value is read and not assumed, so the test holds whichever way the switch
    // stands.
    const bool before = (debug->*c.read)();
    (debug->*c.toggle)();
    EXPECT_NE((debug->*c.read)(), before);
    (debug->*c.toggle)();
    EXPECT_EQ((debug->*c.read)(), before);
  }
  // The two switches without a toggle in the table must not have changed along with the others.
  EXPECT_TRUE(debug->IsSidingEnable());
  EXPECT_TRUE(debug->ShowStrikeAimLine());
}

// The acts a scripted sequence queues, written as runs of one type.
std::vector<Type> Acts(const std::vector<std::pair<Type, int>>& runs) {
  std::vector<Type> acts;
  // Writes a run out in full: {ActRotateCue, 4} appends four equal entries, one for each act the
  // player will start.
  for (const auto& [type, n] : runs) acts.insert(acts.end(), static_cast<std::size_t>(n), type);
  return acts;
}

// A scripted sequence and the acts it must queue, in the order of play.
struct SequenceCase {
  std::string name;
  void (DebugController::*sequence)();
  std::vector<Type> acts;
};

// The strike view queues 42 acts and the top view 48. Each script cancels a drag before its last
// one and ends with a single strike, which is what ends the replay loop.
std::vector<SequenceCase> SequenceCases() {
  return {
      {"strike view",
       &DebugController::debugSimulateStrikeViewAI,
       Acts({{Type::ActTurnBegin, 1},      {Type::ActRotateCue, 4},     {Type::ActRotateCueEnd, 1},
             {Type::ActPickCueBall, 1},    {Type::ActMoveCueBall, 3},   {Type::ActPlaceCueBall, 1},
             {Type::ActShowSideView, 1},   {Type::ActSetSiding, 3},     {Type::ActSetSidingEnd, 1},
             {Type::ActDragPower, 3},      {Type::ActCancelStrike, 1},  {Type::ActShowTopView, 1},
             {Type::ActPickCueBall, 1},    {Type::ActMoveCueBall, 1},   {Type::ActPlaceCueBall, 1},
             {Type::ActRotateCue, 1},      {Type::ActRotateCueEnd, 1},  {Type::ActRotateCue, 1},
             {Type::ActRotateCueEnd, 1},   {Type::ActPickCueBall, 1},   {Type::ActMoveCueBall, 1},
             {Type::ActPlaceCueBall, 1},   {Type::ActRotateCue, 1},     {Type::ActRotateCueEnd, 1},
             {Type::ActShowSideView, 1},   {Type::ActDragPower, 2},     {Type::ActCancelStrike, 1},
             {Type::ActSetSiding, 1},      {Type::ActSetSidingEnd, 1},  {Type::ActDragPower, 2},
             {Type::ActStrikeCueBall, 1}})},
      {"top view",
       &DebugController::debugSimulateTopViewAI,
       Acts({{Type::ActTurnBegin, 1},      {Type::ActRotateCue, 4},      {Type::ActRotateCueEnd, 1},
             {Type::ActPickCueBall, 1},    {Type::ActMoveCueBall, 3},    {Type::ActPlaceCueBall, 1},
             {Type::ActShowSiding, 1},     {Type::ActSetSiding, 3},      {Type::ActSetSidingEnd, 1},
             {Type::ActSetCueAngle, 3},    {Type::ActSetCueAngleEnd, 1}, {Type::ActSetSiding, 1},
             {Type::ActSetSidingEnd, 1},   {Type::ActSetCueAngle, 1},    {Type::ActSetCueAngleEnd, 1},
             {Type::ActSetCueAngle, 1},    {Type::ActSetCueAngleEnd, 1}, {Type::ActHideSiding, 1},
             {Type::ActPickCueBall, 1},    {Type::ActMoveCueBall, 1},    {Type::ActPlaceCueBall, 1},
             {Type::ActRotateCue, 1},      {Type::ActRotateCueEnd, 1},   {Type::ActDragPower, 2},
             {Type::ActCancelStrike, 1},   {Type::ActShowSiding, 1},     {Type::ActSetSiding, 1},
             {Type::ActSetSidingEnd, 1},   {Type::ActSetSiding, 1},      {Type::ActSetSidingEnd, 1},
             {Type::ActSetCueAngle, 1},    {Type::ActSetCueAngleEnd, 1}, {Type::ActSetCueAngle, 1},
             {Type::ActSetCueAngleEnd, 1}, {Type::ActHideSiding, 1},     {Type::ActDragPower, 2},
             {Type::ActStrikeCueBall, 1}})},
  };
}

// One started act and the loop frame it started in; the differences between neighbouring frames
// give the waiting times.
struct Start {
  Type type;
  int64_t frame;
};

// A separate fixture without a SetUp of its own, because each case builds its scene inside the
// loop.
class Sequence : public ControlScene {};

TEST_F(Sequence, EachPlaysItsActsInOrderAndStrikesWithTheCueStateItStartedFrom) {
  for (const auto& c : SequenceCases()) {
    SCOPED_TRACE(c.name);
    NewRun();
    BuildControls();
    BuildTable();
    Frame();
    // Fixes the engine's random numbers, so that both scripts run from the same known seed.
    Engine::Random::InitState(11);
    // The cue state the strike must carry; the turn begin that the
    // sequence queues first clears power, spin and elevation.
    cue->SetAimDirection(Vector3{0.3f, 0.0f, 1.0f}.Normalized());
    // None of these values is zero, so a strike that carried the cleared state would differ from
    // them. They are also exact in binary, which allows comparison without a tolerance.
    cue->SetSidingPoint({0.25f, -0.125f});
    cue->SetCueAngle(0.125f);
    cue->SetAimPowerPerc(0.5f);
    const Vector3 aim = cue->AimDirection();
    const Vector2 spinPoint = cue->SidingPoint();
    const float elevation = cue->CueAngle();
    const float power = cue->AimPowerPerc();
    ASSERT_EQ(power, 0.5f);
    const Fix64Vec3 cueBallAtStart = ballsById[0]->Position();
    // The expected impulse uses the aim as it is, with no needle deflection: half the strike
    // force, along the stored aim, with the stored spin and elevation.
    const Fix64PhysImpulse expected = Orvane::PoolPhysics::CueStriker::GetImpulse(
        power * cue->GameSetting.strikeForce, aim, elevation, spinPoint, 0.5f);

    struct Struck {
      int count = 0;
      Fix64Vec3 linear, angular, position;
    } struck;
    // Reads the ball at the moment of the strike, before it has moved on. The subscriber refers to
    // the local record, so it is removed at the end of the case.
    table.striker->EventAfterStrike().Add(this, [&struck](Orvane::PoolPhysics::IBall* ball) {
      ++struck.count;
      struck.linear = ball->LinearVelocity();
      struck.angular = ball->AngularVelocity();
      struck.position = ball->Position();
    });

    ActPlayer* player = ActPlayer::Instance();
    const uint64_t before = player->Started();
    (DebugController::Instance()->*c.sequence)();
    // The whole script is queued at once, and no act has started before the first frame.
    ASSERT_EQ(player->Pending(), c.acts.size());

    std::vector<Start> starts;
    bool stateAtStrike = false;
    // Runs until the strike has hit the ball; 4000 frames are the limit for a script that gets
    // stuck.
    for (int frame = 0; frame < 4000 && struck.count == 0; ++frame) {
      const uint64_t seen = player->Started();
      Frame();
      // The player shows just the last act started, so two starts in one frame would lose one from
      // the list.
      ASSERT_LE(player->Started(), seen + 1) << "more than one start in frame " << frame;
      if (player->Started() == seen + 1) {
        starts.push_back({player->LastStarted(), frame});
        // The cue state has to be checked in the strike's own frame, since it is cleared
        // afterwards.
        if (player->LastStarted() == Type::ActStrikeCueBall) {
          // The replayed strike puts back the cue state read at the start.
          stateAtStrike = cue->AimDirection() == aim && cue->SidingPoint() == spinPoint &&
                          cue->CueAngle() == elevation && cue->AimPowerPerc() == power &&
                          ballsById[0]->Position() == cueBallAtStart;
        }
      }
    }
    ASSERT_EQ(player->Started() - before, c.acts.size());
    std::vector<Type> played;
    for (const auto& s : starts) played.push_back(s.type);
    EXPECT_EQ(played, c.acts);
    // A start waits until its predecessor's duration has run out: at 60
    // frames a second, duration x 60 frames and one more to pass below zero.
    for (std::size_t i = 1; i < starts.size(); ++i) {
      // An act of 0.5 s takes 30 frames, so the bounds 30.5 and 32.5 accept a gap of 31 or 32
      // frames.
      const float frames = ActPlayer::GetDuration(starts[i - 1].type) * 60.0f;
      const int64_t gap = starts[i].frame - starts[i - 1].frame;
      EXPECT_GE(static_cast<float>(gap), frames + 0.5f) << "act " << i;
      EXPECT_LE(static_cast<float>(gap), frames + 2.5f) << "act " << i;
    }
    EXPECT_TRUE(stateAtStrike);
    ASSERT_EQ(struck.count, 1);
    // The ball's velocities are compared with the impulse directly, component by component and
    // without a tolerance.
    EXPECT_EQ(struck.linear, expected.LinearImpulse);
    EXPECT_EQ(struck.angular, expected.AngularImpulse);
    EXPECT_EQ(struck.position, cueBallAtStart);
    // One frame after the strike, power, spin and elevation must be back at zero.
    Frame();
    EXPECT_EQ(cue->AimPowerPerc(), 0.0f);
    EXPECT_EQ(cue->SidingPoint(), (Vector2{0.0f, 0.0f}));
    EXPECT_EQ(cue->CueAngle(), 0.0f);
    table.striker->EventAfterStrike().Remove(this);
  }
}

// The best-shot aim: only with 8-ball rules.
class BestBall : public ControlScene {
 protected:
  // Builds no rules, so each test decides which match, if any, is being played.
  void SetUp() override {
    BuildControls();
    BuildTable();
    Frame();
  }
  void Build9BallRules() {
    auto* nine = Engine::SceneObject::Create("Rules")->AddComponent<Orvane::Rules::PoolRules9Ball>();
    nine->SetTimeLimit(99.0f);
    Orvane::Rules::PoolRulesCtrl* nineCtrl = Orvane::Rules::PoolRulesCtrl::GetCtrl(nine);
    // A failed assertion here leaves this helper but not the test that called it.
    ASSERT_NE(nineCtrl, nullptr);
    Frame();
    Orvane::Rules::Pool9BallGameStates states;
    states.SetRandomSeed(7);
    nineCtrl->StartOrRestoreGame(&states);
    using Orvane::Rules::Cycle::OrvaneGameCycleMgr;
    // Waits until the match is inside its aim phase and not just entering it, so that an unchanged
    // aim afterwards comes from the kind of rules and not from a match that has not begun.
    ASSERT_TRUE(RunUntil([nine] {
      return nine->Cycle().CurrentPhase() == Orvane::Rules::Cycle::PoolPhase::Aim &&
             nine->Cycle().CurrentStep() == OrvaneGameCycleMgr::PhaseStep::Phase;
    }));
  }
};

TEST_F(BestBall, InA9BallMatchOrWithoutRulesNothingChanges) {
  const Vector3 aim = Vector3{-0.6f, 0.0f, 0.8f}.Normalized();
  cue->SetAimDirection(aim);
  DebugController::Instance()->GetBestBall();
  EXPECT_EQ(cue->AimDirection(), aim) << "without rules";
  Build9BallRules();
  // The aim is set again, so the check does not depend on what starting the match did to it.
  cue->SetAimDirection(aim);
  DebugController::Instance()->GetBestBall();
  EXPECT_EQ(cue->AimDirection(), aim) << "9-ball";
}

TEST_F(BestBall, InAn8BallMatchTheAimTurnsToTheSearchsBestShot) {
  Build8BallRules(7);
  // An object ball out of the rack, with an open line to a side pocket.
  ballsById[3]->SetPosition(Fix64Vec3(-6.0f, 0.0f, -1.0f));
  Fix64Vec3 position;
  Vector3 best;
  Vector2 spinPoint;
  float elevation = 0.0f;
  // The search is asked directly first, and its answer is the reference for the controller's
  // result. Without a shot to find, the test stops here.
  ASSERT_TRUE(rules->CurrentPlayer()->TryFindBestHit(position, best, spinPoint, elevation));
  // The cue starts out facing away from the best shot, so an operation that did nothing could not
  // pass.
  const Vector3 away = Vector3{-best.x, 0.0f, -best.z}.Normalized();
  cue->SetAimDirection(away);
  DebugController::Instance()->GetBestBall();
  EXPECT_NEAR(cue->AimDirection().x, best.x, 1e-6f);
  EXPECT_NEAR(cue->AimDirection().z, best.z, 1e-6f);
}

}  // namespace
}  // namespace ControlTest
