#pragma once
// IPool8BallGameStates: the 8-ball part of a game-state snapshot: whose turn
// it is (slot 0 or 1), the two players' settings and the two players' phases,
// slot 0 first. Each is optional; the arrays, when set, hold two entries.

#include "rules/IPoolVsGameStates.h"
#include "rules/Pool8BallPlayerPhase.h"
#include "rules/Pool8BallPlayerSetting.h"

namespace Orvane::Rules {

class IPool8BallGameStates : public IPoolVsGameStates<Pool8BallPlayerSetting, Pool8BallPlayerPhase> {
 protected:
  IPool8BallGameStates() = default;
  IPool8BallGameStates(const IPool8BallGameStates&) = default;
  IPool8BallGameStates& operator=(const IPool8BallGameStates&) = default;
};

}  // namespace Orvane::Rules
