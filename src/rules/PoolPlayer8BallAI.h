#pragma once
// PoolPlayer8BallAI: the computer player of 8-ball. A pool player like any
// other that also offers the control events of IControl, of which it raises
// only the strike.
//
// At every turn begin it stops a search left over from an earlier turn,
// makes itself the only completion listener of its brain and runs the shot
// search on the rules' current 8-ball table, one step per display frame
// (seven frames), after choosing the place of the cue ball when it has it
// in hand (ComputerPlayerControl); in the frame in which the search
// completes it strikes the shot of ComputerPlayerControl. The rules decide
// whether the strike is accepted.
//
// Its auto-aim suggestion (the cue state asks the player on turn for one at
// every turn begin, a computer player too) is searched on the trial brain,
// which has no listeners. On its own brain that search would take the
// turn's search over and complete at once, and its completion would strike
// the suggestion: a second strike, from where the cue ball stood before a
// cue ball in hand was placed.

#include "rules/ComputerPlayerControl.h"
#include "rules/PoolPlayer8Ball.h"

namespace Orvane::Rules {

class PoolPlayer8BallAI : public PoolPlayer8Ball, public ComputerPlayerControl {
 public:
  PoolPlayer8BallAI() = default;

  void OnTurnBegin() override;
  // The brain's completion handler: plays the shot.
  void OnThinkComplete(AI::IAiStrikeBrain* brain);

 protected:
  AI::PoolAI8Ball& AutoAimBrain() override { return TrialBrain(); }
};

}  // namespace Orvane::Rules
