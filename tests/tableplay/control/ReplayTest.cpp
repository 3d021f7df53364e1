// One turn played with the controls on the standard table with 8-ball
// rules, its control events recorded, and replayed through the control
// facade on a second table in a fresh scene: the same values, no events
// raised, the strike at the sent phase with the sent impulse, and the same
// table, step for step.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ShotTable.h"
#include "engine/Time.h"
#include "rules/PoolPlayer.h"
#include "tableplay/control/ActPlayer.h"
#include "tableplay/control/ControlScene.h"

namespace ControlTest {
namespace {

using Engine::Vector2;
using Engine::Vector3;
using FixedMath::Fix64Vec3;
using Orvane::PoolControl::ActPlayer;
using Orvane::PoolPhysics::Fix64PhysImpulse;

// A recorded event: its name and its replay on a facade.
struct Recorded {
  std::string name;
  // The call keeps its arguments by value and gets the facade when run, so an event from one scene
  // can be replayed in a later one.
  std::function<void(PoolControlManager&)> replay;
};

// A snapshot of what the player has set, taken once before the release and once before the
// replayed strike, so the two can be compared.
struct CueValues {
  Vector3 aim;
  Vector2 spin;
  float elevation = 0.0f;
  float power = 0.0f;
  Fix64Vec3 cueBall;
};

// It holds values and no pointers into the scene, so it stays usable after the scene it was
// recorded in has ended.
struct TurnRecord {
  std::vector<Recorded> events;
  CueValues atRelease;
  float phase = 0.0f;
  Fix64PhysImpulse impulse;
  std::vector<uint64_t> hashes;  // after every frame from the strike on
};

class Replay : public ControlScene {
 protected:
  // Both runs hash the same number of frames after their strike, so equal indexes mean equal
  // steps.
  static constexpr int kHashedFrames = 420;

  void BuildScene() {
    BuildControls();
    BuildTable();
    Build8BallRules(7);
    ctrl->EventAfterStrike.Add(this, [this](Orvane::Rules::PoolRulesBase*, int, int) {
      // Only the first strike is kept; later ones leave the frame number alone.
      if (struck < 0) struck = Engine::Time::FrameCount();
    });
    // One test builds several scenes. A frame number left from the last one would end the wait for
    // the next strike at once.
    struck = -1;
  }
  void EndScene() {
    ctrl->EventAfterStrike.Remove(this);
    NewRun();
  }
  CueValues Values() {
    // The order must follow the fields of CueValues, because the values are assigned by position.
    return {cue->AimDirection(), cue->SidingPoint(), cue->CueAngle(), cue->AimPowerPerc(), ballsById[0]->Position()};
  }
  // Every event of the facade is noted in `into` (or only counted).
  void Listen(std::vector<Recorded>* into, int* count) {
    // The handlers keep these two pointers, so the list and the counter must live until the scene
    // ends.
    auto note = [into, count](std::string name, std::function<void(PoolControlManager&)> replay) {
      ++*count;
      if (into != nullptr) into->push_back({std::move(name), std::move(replay)});
    };
    auto slot = [this](auto get, auto set, auto handler) {
      auto value = (facade->*get)();
      // The getter's result is held as a copy, so the handler counts only once the copy is set
      // back on the facade.
      value.Add(this, handler);
      (facade->*set)(value);
    };
    using F = PoolControlManager;
    slot(&F::OnShowTopView, &F::SetOnShowTopView, [note] { note("ShowTopView", [](F& f) { f.ShowTopView(); }); });
    slot(&F::OnShowSideView, &F::SetOnShowSideView, [note] { note("ShowSideView", [](F& f) { f.ShowSideView(); }); });
    slot(&F::OnCancelStrike, &F::SetOnCancelStrike, [note] { note("CancelStrike", [](F& f) { f.CancelStrike(); }); });
    slot(&F::OnStrikeCueBall, &F::SetOnStrikeCueBall,
         [note](Fix64Vec3 p, Vector3 a, Vector2 s, float e, float pw, float ph, Fix64PhysImpulse i) {
           // All seven arguments are copied, since the strike is replayed long after the event has
           // returned.
           note("StrikeCueBall", [=](F& f) { f.StrikeCueBall(p, a, s, e, pw, ph, i); });
         });
    slot(&F::OnShowSiding, &F::SetOnShowSiding, [note] { note("ShowSiding", [](F& f) { f.ShowSidingPanel(); }); });
    slot(&F::OnHideSiding, &F::SetOnHideSiding, [note] { note("HideSiding", [](F& f) { f.HideSidingPanel(); }); });
    slot(&F::OnSetSiding, &F::SetOnSetSiding, [note](Vector2 v) { note("SetSiding", [v](F& f) { f.SetSiding(v); }); });
    slot(&F::OnSetSidingEnd, &F::SetOnSetSidingEnd,
         [note](Vector2 v) { note("SetSidingEnd", [v](F& f) { f.SetSidingEnd(v); }); });
    slot(&F::OnRotateCue, &F::SetOnRotateCue, [note](Vector3 v) { note("RotateCue", [v](F& f) { f.RotateCue(v); }); });
    slot(&F::OnRotateCueEnd, &F::SetOnRotateCueEnd,
         [note](Vector3 v) { note("RotateCueEnd", [v](F& f) { f.RotateCueEnd(v); }); });
    slot(&F::OnSetCueAngle, &F::SetOnSetCueAngle,
         [note](float v) { note("SetCueAngle", [v](F& f) { f.SetCueAngle(v); }); });
    slot(&F::OnSetCueAngleEnd, &F::SetOnSetCueAngleEnd,
         [note](float v) { note("SetCueAngleEnd", [v](F& f) { f.SetCueAngleEnd(v); }); });
    slot(&F::OnDragPower, &F::SetOnDragPower, [note](float v) { note("DragPower", [v](F& f) { f.DragPower(v); }); });
    slot(&F::OnPickCueBall, &F::SetOnPickCueBall, [note] { note("PickCueBall", [](F& f) { f.PickCueBall(); }); });
    slot(&F::OnMoveCueBall, &F::SetOnMoveCueBall,
         [note](Vector3 v) { note("MoveCueBall", [v](F& f) { f.MoveCueBall(v); }); });
    slot(&F::OnPlaceCueBall, &F::SetOnPlaceCueBall,
         [note](Vector3 v) { note("PlaceCueBall", [v](F& f) { f.PlaceCueBall(v); }); });
  }
  void HashFrames(std::vector<uint64_t>& hashes) {
    for (int i = 0; i < kHashedFrames; ++i) {
      // The frame runs before the hash, so the first entry is the state one frame after the strike
      // was noticed.
      Frame();
      hashes.push_back(ShotRunner::ShotTable::HashBalls(ballsById));
    }
  }

  // Plays the break's turn with the controls, as the widgets do it.
  TurnRecord PlayTurn() {
    TurnRecord turn;
    BuildScene();
    // The turn starts before anyone listens, so its start is not recorded; the replay calls
    // TurnBegin itself.
    cue->StartControl(true, true, true);
    int raised = 0;
    Listen(&turn.events, &raised);
    auto sent = facade->OnStrikeCueBall();
    // A second handler under its own key, next to the recording one, picks out the phase and
    // impulse for the later comparison.
    sent.Add(&turn, [&turn](Fix64Vec3, Vector3, Vector2, float, float, float phase, Fix64PhysImpulse impulse) {
      turn.phase = phase;
      turn.impulse = impulse;
    });
    facade->SetOnStrikeCueBall(sent);
    Frame();
    // Ball in hand.
    cue->PickBallAct();
    // The acts change the cue, and the event is invoked by hand after them, as the widget would do
    // it. The event is what gets recorded.
    facade->OnPickCueBall().Invoke();
    for (Vector3 to : {Vector3{1.0f, 0.0f, -12.0f}, Vector3{2.0f, 0.0f, -13.0f}}) {
      cue->MoveCueBallAct(to);
      // The event carries the place the ball took, not the one asked for.
      facade->OnMoveCueBall().Invoke(cue->GetBallPosition());
      Frame();
    }
    cue->PlaceBallAct({2.5f, 0.0f, -13.5f});
    facade->OnPlaceCueBall().Invoke(cue->GetBallPosition());
    Frame();
    // Aim a little right of the auto-aim, spin, elevation.
    cue->SetAimDirectionAngle(cue->AimDirectionAngle() + 1.5f);
    facade->OnRotateCue().Invoke(cue->AimDirection());
    Frame();
    // With the 1.5 degrees before it, the aim ends 2 degrees off the auto-aim.
    cue->SetAimDirectionAngle(cue->AimDirectionAngle() + 0.5f);
    facade->OnRotateCueEnd().Invoke(cue->AimDirection());
    // The button raises its event by itself, so no invoke follows here or at the closing call
    // below.
    cue->OnSetSidingMassePanelButton(true);
    cue->SetSidingPoint({0.1f, 0.2f});
    facade->OnSetSiding().Invoke(cue->SidingPoint());
    Frame();
    facade->OnSetSidingEnd().Invoke(cue->SidingPoint());
    cue->SetCueAngle(0.1f);
    facade->OnSetCueAngle().Invoke(cue->CueAngle());
    Frame();
    facade->OnSetCueAngleEnd().Invoke(cue->CueAngle());
    cue->OnSetSidingMassePanelButton(false);
    Frame();
    // Power and strike through the slider.
    PressAndDrag({100.0f, 400.0f, 700.0f});
    // Read before the release, which sets off the strike.
    turn.atRelease = Values();
    Release(kKnobX, kKnobY - 700.0f);
    // The reference is used before more frames run, because another event could move the elements
    // of the vector.
    const Recorded& strike = turn.events.back();
    EXPECT_EQ(strike.name, "StrikeCueBall");
    EXPECT_TRUE(RunUntil([this] { return struck >= 0; }, 200));
    HashFrames(turn.hashes);
    EXPECT_EQ(raised, static_cast<int>(turn.events.size()));
    EndScene();
    return turn;
  }

  struct ReplayResult {
    CueValues beforeStrike;
    int raised = 0;
    float firedAtPhase = -1.0f;
    Fix64PhysImpulse ordered;
    // Counted, not just flagged, so a strike fired twice would show.
    int orders = 0;
    std::vector<uint64_t> hashes;
  };
  // Replays the recorded events (but for the left-out names) on a fresh
  // scene through the facade.
  ReplayResult ReplayTurn(const TurnRecord& turn, const std::string& leftOut = "") {
    ReplayResult result;
    BuildScene();
    Listen(nullptr, &result.raised);
    facade->TurnBegin(false, true, true);
    for (const Recorded& e : turn.events) {
      if (e.name == leftOut) continue;
      if (e.name == "StrikeCueBall") {
        // Replayed acts are queued and play out over later frames. Reading the values here would
        // give those at the turn's start, so the reading is queued right in front of the strike.
        ActPlayer::Instance()->EnqueueAction(ActPlayer::ActType::UNDEFINED,
                                             [this, &result] { result.beforeStrike = Values(); });
      }
      e.replay(*facade);
    }
    rules->CurrentPlayer()->EventOnOrderStrike.Add(this, [this, &result](Fix64PhysImpulse impulse) {
      ++result.orders;
      result.ordered = impulse;
      // The phase is read inside the order's handler, at the moment the strike fires.
      result.firedAtPhase = noise->GetTimingValue();
    });
    // The limit is higher than for the played turn, because the queued acts have to play out
    // first.
    EXPECT_TRUE(RunUntil([this] { return struck >= 0; }, 1200));
    HashFrames(result.hashes);
    // The handler refers to the local result, so it goes before the function returns.
    rules->CurrentPlayer()->EventOnOrderStrike.Remove(this);
    EndScene();
    return result;
  }

  // The frame of the first strike, or -1 while there was none.
  int64_t struck = -1;
};

void ExpectSameImpulse(const Fix64PhysImpulse& a, const Fix64PhysImpulse& b) {
  // Raw fixed-point values are compared, so a difference in the last bit fails, and each component
  // is reported by itself.
  EXPECT_EQ(a.LinearImpulse.x.RawValue(), b.LinearImpulse.x.RawValue());
  EXPECT_EQ(a.LinearImpulse.y.RawValue(), b.LinearImpulse.y.RawValue());
  EXPECT_EQ(a.LinearImpulse.z.RawValue(), b.LinearImpulse.z.RawValue());
  EXPECT_EQ(a.AngularImpulse.x.RawValue(), b.AngularImpulse.x.RawValue());
  EXPECT_EQ(a.AngularImpulse.y.RawValue(), b.AngularImpulse.y.RawValue());
  EXPECT_EQ(a.AngularImpulse.z.RawValue(), b.AngularImpulse.z.RawValue());
}

TEST_F(Replay, TheOtherTablePlaysTheSameTurnStepForStep) {
  const TurnRecord turn = PlayTurn();
  ASSERT_FALSE(turn.events.empty());
  // The next check reads entry 60, so the size has to be right first.
  ASSERT_EQ(turn.hashes.size(), static_cast<std::size_t>(kHashedFrames));
  // If the balls lay still, equal hashes in both runs would prove nothing.
  EXPECT_NE(turn.hashes.front(), turn.hashes[60]);  // the balls run
  EXPECT_GT(turn.atRelease.power, 0.6f);
  // What was recorded: every kind the turn used, the strike last.
  std::vector<std::string> kinds;
  for (const auto& e : turn.events) {
    // Repeats in a row count once: the two moves of the cue ball give a single MoveCueBall.
    if (kinds.empty() || kinds.back() != e.name) kinds.push_back(e.name);
  }
  EXPECT_EQ(kinds, (std::vector<std::string>{"PickCueBall", "MoveCueBall", "PlaceCueBall", "RotateCue", "RotateCueEnd",
                                             "ShowSiding", "SetSiding", "SetSidingEnd", "SetCueAngle", "SetCueAngleEnd",
                                             "HideSiding", "DragPower", "StrikeCueBall"}));

  struct Case {
    const char* name;
    const char* leftOut;
  } cases[] = {
      {"every event", ""},
      {"without the power drags: the strike still fires", "DragPower"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReplayResult replay = ReplayTurn(turn, c.leftOut);
    EXPECT_EQ(replay.raised, 0);  // nothing is relayed back
    EXPECT_EQ(replay.orders, 1);
    // The values the acts glided to before the strike.
    EXPECT_NEAR(replay.beforeStrike.aim.x, turn.atRelease.aim.x, 1e-6f);
    // The aim may differ by rounding, as its setter normalises it, while spin, elevation and place
    // must match exactly.
    EXPECT_NEAR(replay.beforeStrike.aim.z, turn.atRelease.aim.z, 1e-6f);
    EXPECT_EQ(replay.beforeStrike.spin, turn.atRelease.spin);
    EXPECT_EQ(replay.beforeStrike.elevation, turn.atRelease.elevation);
    EXPECT_EQ(replay.beforeStrike.cueBall, turn.atRelease.cueBall);
    // Without the drags nothing brings the power to its value before the strike, so it is compared
    // only when they were replayed.
    if (std::string(c.leftOut).empty()) {
      EXPECT_NEAR(replay.beforeStrike.power, turn.atRelease.power, 1e-6f);
    }
    // The strike fired at the sent phase with the sent impulse.
    EXPECT_LT(std::fabs(replay.firedAtPhase - turn.phase), StrikeNoise::kStrikeWindow);
    ExpectSameImpulse(replay.ordered, turn.impulse);
    ASSERT_EQ(replay.hashes.size(), turn.hashes.size());
    // Equality is asked for every frame, so a passing difference that evens out by the end still
    // fails.
    EXPECT_EQ(replay.hashes, turn.hashes);
  }
}

}  // namespace
}  // namespace ControlTest
