/*
 * Turns a replay call into an act queued on ActPlayer under its own ActType. When the act runs, it
 * either calls a PoolActManager operation directly or starts a linear tween that reads the cue
 * state through a getter and writes its steps back through a setter. The glide length is looked up
 * while the call is being made and travels with the target value inside the lambda. Without a
 * current TweenManager the glide helpers write the end value at once and run the completion
 * themselves, so the cue state reaches the target either way.
 */
#include "tableplay/control/PoolControlManager.h"

#include "engine/tween/TweenManager.h"
#include "tableplay/control/ActPlayer.h"
#include "tableplay/control/PoolActManager.h"

namespace Orvane::PoolControl {
namespace {

using Engine::Vector2;
using Engine::Vector3;
using Type = ActPlayer::ActType;

// An act may run after the replay call has returned, so the lambdas handed over here capture their
// arguments by value.
void Enqueue(Type type, std::function<void()> act) { ActPlayer::Instance()->EnqueueAction(type, std::move(act)); }
// Looked up anew at each use, so queued acts and running tweens keep no pointer to the cue state
// between frames.
PoolActManager* Cue() { return PoolActManager::Instance(); }
// Current() is asked for only after HasCurrent() says yes; null tells the glide helpers to jump
// straight to the end value.
Engine::TweenManager* Tweens() { return Engine::TweenManager::HasCurrent() ? &Engine::TweenManager::Current() : nullptr; }

// A linear tween of a 3-vector of the cue state from its value at the start.
void GlideVector(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float seconds,
                 std::function<void()> done = {}) {
  Engine::TweenManager* tweens = Tweens();
  if (tweens == nullptr) {
    set(end);
    // The completion is optional, and calling an empty std::function throws, hence the test here
    // and before OnComplete.
    if (done) done();
    return;
  }
  Engine::Tween t = tweens->To(std::move(get), std::move(set), end, seconds).SetEase(Engine::Ease::Linear);
  if (done) t.OnComplete(std::move(done));
}

// The counterpart of GlideVector for the two-component spin point, with its getter and setter
// fixed to the cue state.
void GlidePoint(Vector2 end, float seconds, std::function<void()> done = {}) {
  Engine::TweenManager* tweens = Tweens();
  if (tweens == nullptr) {
    Cue()->SetSidingPoint(end);
    if (done) done();
    return;
  }
  Engine::Tween t = tweens->To([] { return Cue()->SidingPoint(); }, [](Vector2 v) { Cue()->SetSidingPoint(v); }, end,
                               seconds)
                        .SetEase(Engine::Ease::Linear);
  if (done) t.OnComplete(std::move(done));
}

// Takes no completion; a caller that needs extra work after a step puts it into the setter, as
// DragPower does.
void GlideValue(std::function<float()> get, std::function<void(float)> set, float end, float seconds) {
  Engine::TweenManager* tweens = Tweens();
  if (tweens == nullptr) {
    set(end);
    return;
  }
  tweens->To(std::move(get), std::move(set), end, seconds).SetEase(Engine::Ease::Linear);
}

void GlideAim(Vector3 end, float seconds) {
  GlideVector([] { return Cue()->AimDirection(); }, [](Vector3 v) { Cue()->SetAimDirection(v); }, end, seconds);
}

// The steps only move the ball. Placing it is a separate call, which PlaceCueBall adds as the
// completion.
void GlideCueBall(Vector3 end, float seconds, std::function<void()> done = {}) {
  GlideVector([] { return Cue()->GetBallPosition(); }, [](Vector3 v) { Cue()->MoveCueBallAct(v); }, end, seconds,
              std::move(done));
}

void GlideElevation(float end, float seconds) {
  GlideValue([] { return Cue()->CueAngle(); }, [](float v) { Cue()->SetCueAngle(v); }, end, seconds);
}

}  // namespace

void PoolControlManager::TurnBegin(bool canControl, bool isFreeBall, bool isBreakRound) {
  Enqueue(Type::ActTurnBegin,
          [canControl, isFreeBall, isBreakRound] { Cue()->StartControl(canControl, isFreeBall, isBreakRound); });
}

void PoolControlManager::ShowTopView() {
  Enqueue(Type::ActShowTopView, [] { Cue()->SwitchControlToTopView(false); });
}

void PoolControlManager::ShowSideView() {
  Enqueue(Type::ActShowSideView, [] { Cue()->SwitchControlToStrikeView(false); });
}

void PoolControlManager::CancelStrike() {
  Enqueue(Type::ActCancelStrike, [] { Cue()->CancelStrike(); });
}

void PoolControlManager::StrikeCueBall(const Fix64Vec3& ballPosition, Vector3 aimDirection, Vector2 sidingPoint,
                                       float cueAngle, float PowerPerc, float timing, const Fix64PhysImpulse& impulse) {
  // The copying capture also copies ballPosition and impulse, which arrive as references and may
  // not outlive this call.
  Enqueue(Type::ActStrikeCueBall, [=] {
    Cue()->Strike(ballPosition, aimDirection, sidingPoint, cueAngle, PowerPerc, timing, impulse);
  });
}

void PoolControlManager::SetSiding(Vector2 sidingPoint) {
  const float seconds = ActPlayer::GetDuration(Type::ActSetSiding);
  Enqueue(Type::ActSetSiding, [sidingPoint, seconds] {
    // The enlarged view is opened before the marker starts to glide. Successive drag steps repeat
    // the call, and the view stays open between them until SetSidingEnd closes it.
    Cue()->SetSidingZoomActive(true);
    GlidePoint(sidingPoint, seconds);
  });
}

void PoolControlManager::SetSidingEnd(Vector2 sidingPoint) {
  const float seconds = ActPlayer::GetDuration(Type::ActSetSidingEnd);
  // Closing the view is left to the completion, so the marker is seen arriving at its final point
  // first.
  Enqueue(Type::ActSetSidingEnd,
          [sidingPoint, seconds] { GlidePoint(sidingPoint, seconds, [] { Cue()->SetSidingZoomActive(false); }); });
}

void PoolControlManager::RotateCue(Vector3 aimDirection) {
  const float seconds = ActPlayer::GetDuration(Type::ActRotateCue);
  Enqueue(Type::ActRotateCue, [aimDirection, seconds] { GlideAim(aimDirection, seconds); });
}

// Works as RotateCue does; the separate act type is what gives the closing step its own duration.
void PoolControlManager::RotateCueEnd(Vector3 aimDirection) {
  const float seconds = ActPlayer::GetDuration(Type::ActRotateCueEnd);
  Enqueue(Type::ActRotateCueEnd, [aimDirection, seconds] { GlideAim(aimDirection, seconds); });
}

void PoolControlManager::SetCueAngle(float cueAngle) {
  const float seconds = ActPlayer::GetDuration(Type::ActSetCueAngle);
  Enqueue(Type::ActSetCueAngle, [cueAngle, seconds] { GlideElevation(cueAngle, seconds); });
}

void PoolControlManager::SetCueAngleEnd(float cueAngle) {
  const float seconds = ActPlayer::GetDuration(Type::ActSetCueAngleEnd);
  Enqueue(Type::ActSetCueAngleEnd, [cueAngle, seconds] { GlideElevation(cueAngle, seconds); });
}

void PoolControlManager::DragPower(float powerPercentage) {
  const float seconds = ActPlayer::GetDuration(Type::ActDragPower);
  Enqueue(Type::ActDragPower, [powerPercentage, seconds] {
    GlideValue([] { return Cue()->AimPowerPerc(); },
               [](float v) {
                 // The new power is stored before the slider is dragged, at each tween step.
                 // Without tweens this pair runs once, with the final power.
                 Cue()->SetAimPowerPerc(v);
                 Cue()->DragStrikeSlider();
               },
               powerPercentage, seconds);
  });
}

void PoolControlManager::PickCueBall() {
  Enqueue(Type::ActPickCueBall, [] { Cue()->PickBallAct(); });
}

void PoolControlManager::MoveCueBall(Vector3 ballPosition) {
  const float seconds = ActPlayer::GetDuration(Type::ActMoveCueBall);
  Enqueue(Type::ActMoveCueBall, [ballPosition, seconds] { GlideCueBall(ballPosition, seconds); });
}

void PoolControlManager::PlaceCueBall(Vector3 ballPosition) {
  const float seconds = ActPlayer::GetDuration(Type::ActPlaceCueBall);
  Enqueue(Type::ActPlaceCueBall, [ballPosition, seconds] {
    // PlaceBallAct waits for the end of the glide and gets the received position itself, not the
    // last interpolated one.
    GlideCueBall(ballPosition, seconds, [ballPosition] { Cue()->PlaceBallAct(ballPosition); });
  });
}

void PoolControlManager::ShowSidingPanel() {
  Enqueue(Type::ActShowSiding, [] { Cue()->SetSidingMassePanelActive(true); });
}

void PoolControlManager::HideSidingPanel() {
  Enqueue(Type::ActHideSiding, [] { Cue()->SetSidingMassePanelActive(false); });
}

}  // namespace Orvane::PoolControl
