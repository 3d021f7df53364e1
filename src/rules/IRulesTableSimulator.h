#pragma once
// IRulesTableSimulator: what the rules component asks of the scene's table
// simulator: whether there is one, its pause flag, whether every ball it
// simulates is at rest, whether a ball is one of its prediction ghosts
// (which the rules leave out of their lists), the arming of the scripted
// break spread, the main engine (where the shot recorder joins) and the ids
// of its balls (for the rack's log).
//
// The rules component talks to the scene's simulator through
// SceneTableSimulator unless it is handed another implementation (tests
// hand it a scripted one).

#include <cstdint>
#include <vector>

#include "poolphysics/Ball.h"
#include "poolphysics/PoolEngine.h"

namespace Orvane::Rules {

class IRulesTableSimulator {
 public:
  virtual ~IRulesTableSimulator() = default;

  // True when the scene has a table simulator.
  virtual bool Exists() const = 0;
  // The simulator's pause flag (while set it does not advance the table).
  virtual bool Paused() const = 0;
  virtual void SetPaused(bool paused) = 0;
  // True when no ball registered with the simulator is awake.
  virtual bool IsAllBallsSleeping() const = 0;
  // True for a ghost ball of a prediction mirror.
  virtual bool IsGhostBall(const PoolPhysics::Ball& ball) const = 0;
  // Arms (true) or disarms the scripted break spread for the next first
  // ball-against-ball contact; nothing without a simulator.
  virtual void SetFirstCollision(bool armed) = 0;
  // The engine that steps the real table; null without a simulator.
  virtual PoolPhysics::PoolEngine* MainEngine() = 0;
  // The ids of the balls registered with the simulator, in its order.
  virtual std::vector<int32_t> BallIds() const = 0;

 protected:
  IRulesTableSimulator() = default;
  IRulesTableSimulator(const IRulesTableSimulator&) = default;
  IRulesTableSimulator& operator=(const IRulesTableSimulator&) = default;
};

}  // namespace Orvane::Rules
