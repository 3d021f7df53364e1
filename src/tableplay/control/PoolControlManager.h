#pragma once
// PoolControlManager: the control facade of the pool scene. For the local
// player it holds the sixteen control events (IControl), raised by the touch
// widgets and the cue state after they changed the cue state; the match
// driver writes its handlers into the slots and relays the events. For the
// other player it offers, under the same names, the replay operations: each
// queues an act on the ActPlayer that moves the cue state to the received
// value through the cue state's own setters, so nothing is raised (and
// nothing relayed back).
//
// The acts: a turn begin starts a controlled turn; the views, the cancel
// and the spin panel switch at once; aim, spin, elevation, power and the
// cue-ball move glide linearly from the value they find to the received one
// in the act's duration (0.3 s for a drag step, 0.1 s for its end), on game
// time; a replayed power drag also shows the power display and starts the
// needle after every step; the strike arms the needle with the sender's
// phase and impulse. A scene singleton. Main thread only.

#include <string_view>
#include <utility>

#include "collections/InSceneSingleton.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "tableplay/IControl.h"

namespace Orvane::PoolControl {

class PoolControlManager : public InSceneSingleton<PoolControlManager>, public IControl {
 public:
  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolControl.PoolControlManager";

  // ---- the control events ------------------------------------------------------
  const ActionCallback& OnShowTopView() const override { return onShowTopView_; }
  void SetOnShowTopView(ActionCallback value) override { onShowTopView_ = std::move(value); }
  const ActionCallback& OnShowSideView() const override { return onShowSideView_; }
  void SetOnShowSideView(ActionCallback value) override { onShowSideView_ = std::move(value); }
  const ActionCallback& OnCancelStrike() const override { return onCancelStrike_; }
  void SetOnCancelStrike(ActionCallback value) override { onCancelStrike_ = std::move(value); }
  const StrikeCueBallCallback& OnStrikeCueBall() const override { return onStrikeCueBall_; }
  void SetOnStrikeCueBall(StrikeCueBallCallback value) override { onStrikeCueBall_ = std::move(value); }
  const ActionCallback& OnShowSiding() const override { return onShowSiding_; }
  void SetOnShowSiding(ActionCallback value) override { onShowSiding_ = std::move(value); }
  const ActionCallback& OnHideSiding() const override { return onHideSiding_; }
  void SetOnHideSiding(ActionCallback value) override { onHideSiding_ = std::move(value); }
  const SidingCallback& OnSetSiding() const override { return onSetSiding_; }
  void SetOnSetSiding(SidingCallback value) override { onSetSiding_ = std::move(value); }
  const SidingCallback& OnSetSidingEnd() const override { return onSetSidingEnd_; }
  void SetOnSetSidingEnd(SidingCallback value) override { onSetSidingEnd_ = std::move(value); }
  const DirectionCallback& OnRotateCue() const override { return onRotateCue_; }
  void SetOnRotateCue(DirectionCallback value) override { onRotateCue_ = std::move(value); }
  const DirectionCallback& OnRotateCueEnd() const override { return onRotateCueEnd_; }
  void SetOnRotateCueEnd(DirectionCallback value) override { onRotateCueEnd_ = std::move(value); }
  const ValueCallback& OnSetCueAngle() const override { return onSetCueAngle_; }
  void SetOnSetCueAngle(ValueCallback value) override { onSetCueAngle_ = std::move(value); }
  const ValueCallback& OnSetCueAngleEnd() const override { return onSetCueAngleEnd_; }
  void SetOnSetCueAngleEnd(ValueCallback value) override { onSetCueAngleEnd_ = std::move(value); }
  const ValueCallback& OnDragPower() const override { return onDragPower_; }
  void SetOnDragPower(ValueCallback value) override { onDragPower_ = std::move(value); }
  const ActionCallback& OnPickCueBall() const override { return onPickCueBall_; }
  void SetOnPickCueBall(ActionCallback value) override { onPickCueBall_ = std::move(value); }
  const DirectionCallback& OnMoveCueBall() const override { return onMoveCueBall_; }
  void SetOnMoveCueBall(DirectionCallback value) override { onMoveCueBall_ = std::move(value); }
  const DirectionCallback& OnPlaceCueBall() const override { return onPlaceCueBall_; }
  void SetOnPlaceCueBall(DirectionCallback value) override { onPlaceCueBall_ = std::move(value); }

  // ---- replay --------------------------------------------------------------------
  void TurnBegin(bool canControl, bool isFreeBall, bool isBreakRound);
  void ShowTopView();
  void ShowSideView();
  void CancelStrike();
  void StrikeCueBall(const Fix64Vec3& ballPosition, ::Engine::Vector3 aimDirection, ::Engine::Vector2 sidingPoint,
                     float cueAngle, float PowerPerc, float timing, const Fix64PhysImpulse& impulse);
  void SetSiding(::Engine::Vector2 sidingPoint);
  void SetSidingEnd(::Engine::Vector2 sidingPoint);
  void RotateCue(::Engine::Vector3 aimDirection);
  void RotateCueEnd(::Engine::Vector3 aimDirection);
  void SetCueAngle(float cueAngle);
  void SetCueAngleEnd(float cueAngle);
  void DragPower(float powerPercentage);
  void PickCueBall();
  void MoveCueBall(::Engine::Vector3 ballPosition);
  void PlaceCueBall(::Engine::Vector3 ballPosition);
  void ShowSidingPanel();
  void HideSidingPanel();

 private:
  ActionCallback onShowTopView_;
  ActionCallback onShowSideView_;
  ActionCallback onCancelStrike_;
  StrikeCueBallCallback onStrikeCueBall_;
  SidingCallback onSetSiding_;
  SidingCallback onSetSidingEnd_;
  DirectionCallback onRotateCue_;
  DirectionCallback onRotateCueEnd_;
  ValueCallback onSetCueAngle_;
  ValueCallback onSetCueAngleEnd_;
  ValueCallback onDragPower_;
  ActionCallback onPickCueBall_;
  DirectionCallback onMoveCueBall_;
  DirectionCallback onPlaceCueBall_;
  ActionCallback onShowSiding_;
  ActionCallback onHideSiding_;
};

}  // namespace Orvane::PoolControl
