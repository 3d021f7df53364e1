#pragma once
// ComputerPlayerControl: what the two computer players share: the sixteen
// control events of IControl (of which a computer player raises only the
// strike), the turn's routine (where to place a cue ball in hand, then the
// shot search once per display frame), and the choice and strike of the
// shot when the search has completed.
//
// The cue ball in hand: when the rules give the player to play the cue ball
// in hand, the routine first tries places for it (BallInHandChoice): the
// place where it stands, then every place of the grid that the ball-in-hand
// component's drop test allows, one trial shot search per display frame on
// the table with the cue ball moved there. The trial searches run on a brain
// of their own, which writes no per-candidate log lines and has no
// listeners, so they neither strike nor touch the player's own brain. Then
// the cue ball is dropped through the ball-in-hand component at the place
// whose pot won, when that is not where it stands ("[AI player] ball in
// hand: cue ball placed at (x, 0, z)"), and the player's own search runs
// from there. Without a playable pot from any place, or when the place
// where it stands is as good as any, the cue ball stays where it is.
//
// The shot: the best candidate when it is a playable pot. When no candidate
// passes, the cue ball is struck straight at the centre of the nearest ball
// the player may aim at, so that it at least aims at a legal first contact;
// a failed candidate's contact point is no aim (it can be the zero vector,
// which would aim at the table's centre or give no direction at all). A
// strike never has a zero direction: without any ball to aim at nothing is
// struck. An empty candidate list (no legal ball for the player's phase)
// strikes nothing; the turn then stays open until the rules end it.
//
// The strike is raised only when OnStrikeCueBall has handlers: the
// cue-ball position, the aim, the tip offset, elevation 0, the power share,
// needle phase 0 and the impulse.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "poolphysics/Ball.h"
#include "poolphysics/HandleBallCarefully.h"
#include "rules/Pool8BallGameStates.h"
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
  // The best candidate of a completed search when it is a playable pot (it
  // holds Success and has a direction); none otherwise.
  static std::optional<AI::StrikeUnit> PlayablePot(const AI::PoolAI8Ball& brain);

 protected:
  ComputerPlayerControl();
  ~ComputerPlayerControl() override;

  // What a computer player searches at a turn begin: the rules' table in
  // the search's 8-ball form, the one ball it may aim at (none: every ball
  // its phase allows), and whether it has the cue ball in hand.
  struct SearchRequest {
    Pool8BallGameStates table;
    std::optional<int32_t> target;
    bool cueBallInHand = false;
  };

  // The turn: with the cue ball in hand, the choice of its place first (one
  // trial search per display frame); then the brain's search of the table,
  // resumed once per display frame until it ends. The brain's completion
  // listener plays the shot.
  Engine::Routine RunTurn(AI::PoolAI8Ball& brain, SearchRequest request);
  // Logs the completion, chooses the shot and raises the strike.
  void PlayResult(const AI::PoolAI8Ball& brain);
  // The brain of the trial searches, made (and initialised with the
  // scene's simulator) on first use.
  AI::PoolAI8Ball& TrialBrain();

 private:
  // The current rules' ball-in-hand component and cue ball, when both exist.
  struct Hand {
    PoolPhysics::HandleBallCarefully* component = nullptr;
    PoolPhysics::Ball* cueBall = nullptr;
  };
  static std::optional<Hand> ReachHand();
  static AI::AiThink Search(AI::PoolAI8Ball& brain, const SearchRequest& request);

  std::unique_ptr<AI::PoolAI8Ball> trialBrain;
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
