#pragma once
// PoolPlayer9BallAI: the computer player of 9-ball. A 9-ball player that
// also offers the control events of IControl, of which it raises only the
// strike.
//
// It owns an 8-ball shot-search brain, made and initialised with the
// scene's table simulator when it starts. The search reads 8-ball tables,
// so at every turn begin the player gives it the 9-ball table in 8-ball form
// (EightBallForm): the same balls, turn and counters, the player to play on
// MatchPoint when the lowest ball on the table is the 8 (only the 8 is then
// made a candidate) and on an open table otherwise, and the search may aim
// only at the lowest-numbered ball, the one a legal 9-ball shot must hit
// first. The rest is the 8-ball computer player's cycle: stop a left-over
// search, listen for the completion alone, place a cue ball in hand, search
// one step per display frame, strike the shot of ComputerPlayerControl in
// the frame it completes.

#include <memory>
#include <optional>

#include "rules/ComputerPlayerControl.h"
#include "rules/Pool8BallGameStates.h"
#include "rules/Pool9BallGameStates.h"
#include "rules/PoolPlayer9Ball.h"
#include "rules/ai/PoolAI8Ball.h"

namespace Orvane::Rules {

class PoolPlayer9BallAI : public PoolPlayer9Ball, public ComputerPlayerControl {
 public:
  PoolPlayer9BallAI();
  ~PoolPlayer9BallAI() override;

  void OnTurnBegin() override;
  // The brain's completion handler: plays the shot.
  void OnThinkComplete(AI::IAiStrikeBrain* brain);

  // The player's brain, made (and initialised with the scene's simulator,
  // when there is one) on first use.
  AI::PoolAI8Ball& Brain();

  // The 9-ball table in 8-ball form and its lowest object ball; none when
  // no object ball is on the table.
  struct EightBallTable {
    Pool8BallGameStates table;
    int32_t lowestBall = -1;
  };
  static std::optional<EightBallTable> EightBallForm(const Pool9BallGameStates& nineBall);

 protected:
  void OnStart() override;

 private:
  std::unique_ptr<AI::PoolAI8Ball> brain;
};

}  // namespace Orvane::Rules
