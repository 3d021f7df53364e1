#pragma once
// ComputerPlayerControl: what the two computer players share: the sixteen
// control events of IControl (of which a computer player raises only the
// strike), the routine that resumes the shot search once per display frame,
// and the choice and strike of the shot when the search has completed.
//
// The shot: the best candidate when it is a playable pot. When no candidate
// passes, the cue ball is struck straight at the centre of the nearest ball
// the player may aim at, so that it at least aims at a legal first contact;
// a failed candidate's contact point is no aim (it can be the zero vector,
// which would aim at the table's centre or give no direction at all). A strike never has a zero direction:
// without any ball to aim at nothing is struck. An empty candidate list (no
// legal ball for the player's phase) strikes nothing; the turn then stays
// open until the rules end it.
//
// The strike is raised only when OnStrikeCueBall has handlers: the
// cue-ball position, the aim, the tip offset, elevation 0, the power share,
// needle phase 0 and the impulse.
//
// Main thread only.

#include <optional>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "rules/ai/AiThink.h"
#include "rules/ai/PoolAI8Ball.h"
#include "rules/ai/StrikeUnit.h"
#include "tableplay/IControl.h"

namespace Orvane::Rules {

class ComputerPlayerControl : public PoolControl::IControl {
 public:
  const ActionCallback& OnShowTopView() const override { return onShowTopView; }
  void SetOnShowTopView(ActionCallback value) override { onShowTopView = std::move(value); }
  const ActionCallback& OnShowSideView() const override { return onShowSideView; }
  void SetOnShowSideView(ActionCallback value) override { onShowSideView = std::move(value); }
  const ActionCallback& OnCancelStrike() const override { return onCancelStrike; }
  void SetOnCancelStrike(ActionCallback value) override { onCancelStrike = std::move(value); }
  const StrikeCueBallCallback& OnStrikeCueBall() const override { return onStrikeCueBall; }
  void SetOnStrikeCueBall(StrikeCueBallCallback value) override { onStrikeCueBall = std::move(value); }
  const ActionCallback& OnShowSiding() const override { return onShowSiding; }
  void SetOnShowSiding(ActionCallback value) override { onShowSiding = std::move(value); }
  const ActionCallback& OnHideSiding() const override { return onHideSiding; }
  void SetOnHideSiding(ActionCallback value) override { onHideSiding = std::move(value); }
  const SidingCallback& OnSetSiding() const override { return onSetSiding; }
  void SetOnSetSiding(SidingCallback value) override { onSetSiding = std::move(value); }
  const SidingCallback& OnSetSidingEnd() const override { return onSetSidingEnd; }
  void SetOnSetSidingEnd(SidingCallback value) override { onSetSidingEnd = std::move(value); }
  const DirectionCallback& OnRotateCue() const override { return onRotateCue; }
  void SetOnRotateCue(DirectionCallback value) override { onRotateCue = std::move(value); }
  const DirectionCallback& OnRotateCueEnd() const override { return onRotateCueEnd; }
  void SetOnRotateCueEnd(DirectionCallback value) override { onRotateCueEnd = std::move(value); }
  const ValueCallback& OnSetCueAngle() const override { return onSetCueAngle; }
  void SetOnSetCueAngle(ValueCallback value) override { onSetCueAngle = std::move(value); }
  const ValueCallback& OnSetCueAngleEnd() const override { return onSetCueAngleEnd; }
  void SetOnSetCueAngleEnd(ValueCallback value) override { onSetCueAngleEnd = std::move(value); }
  const ValueCallback& OnDragPower() const override { return onDragPower; }
  void SetOnDragPower(ValueCallback value) override { onDragPower = std::move(value); }
  const ActionCallback& OnPickCueBall() const override { return onPickCueBall; }
  void SetOnPickCueBall(ActionCallback value) override { onPickCueBall = std::move(value); }
  const DirectionCallback& OnMoveCueBall() const override { return onMoveCueBall; }
  void SetOnMoveCueBall(DirectionCallback value) override { onMoveCueBall = std::move(value); }
  const DirectionCallback& OnPlaceCueBall() const override { return onPlaceCueBall; }
  void SetOnPlaceCueBall(DirectionCallback value) override { onPlaceCueBall = std::move(value); }

  // The shot a completed search gives (see the file comment); none when
  // nothing may be struck.
  static std::optional<AI::StrikeUnit> ChooseShot(const AI::PoolAI8Ball& brain);

 protected:
  ComputerPlayerControl() = default;

  // Resumes the search once per display frame until it ends.
  static Engine::Routine RunThink(AI::AiThink think);
  // Logs the completion, chooses the shot and raises the strike.
  void PlayResult(const AI::PoolAI8Ball& brain);

 private:
  ActionCallback onShowTopView;
  ActionCallback onShowSideView;
  ActionCallback onCancelStrike;
  StrikeCueBallCallback onStrikeCueBall;
  SidingCallback onSetSiding;
  SidingCallback onSetSidingEnd;
  DirectionCallback onRotateCue;
  DirectionCallback onRotateCueEnd;
  ValueCallback onSetCueAngle;
  ValueCallback onSetCueAngleEnd;
  ValueCallback onDragPower;
  ActionCallback onPickCueBall;
  DirectionCallback onMoveCueBall;
  DirectionCallback onPlaceCueBall;
  ActionCallback onShowSiding;
  ActionCallback onHideSiding;
};

}  // namespace Orvane::Rules
