#pragma once
// Pool8BallGameStates: the 8-ball game-state snapshot: the plain snapshot
// plus whose turn it is, the players' settings and their phases.

#include "rules/IPool8BallGameStates.h"
#include "rules/PoolVsGameStates.h"

namespace Orvane::Rules {

class Pool8BallGameStates : public PoolVsGameStates<IPool8BallGameStates> {
 public:
  Pool8BallGameStates() = default;
  Pool8BallGameStates(const Pool8BallGameStates&) = default;
  Pool8BallGameStates& operator=(const Pool8BallGameStates&) = default;
  ~Pool8BallGameStates() override = default;
};

}  // namespace Orvane::Rules
