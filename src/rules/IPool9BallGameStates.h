#pragma once
// IPool9BallGameStates: the 9-ball part of a game-state snapshot: whose turn
// it is (slot 0 or 1), the two players' settings and the two players'
// phases, slot 0 first, then the two sub-rule switches (push-out and pass).
// Each is optional; the arrays, when set, hold two entries.

#include <optional>

#include "rules/IPoolVsGameStates.h"
#include "rules/Pool9BallPlayerPhase.h"
#include "rules/Pool9BallPlayerSetting.h"

namespace Orvane::Rules {

class IPool9BallGameStates : public IPoolVsGameStates<Pool9BallPlayerSetting, Pool9BallPlayerPhase> {
 public:
  virtual std::optional<bool> WithPushOut() const = 0;
  virtual void SetWithPushOut(std::optional<bool> value) = 0;
  virtual std::optional<bool> WithPass() const = 0;
  virtual void SetWithPass(std::optional<bool> value) = 0;

 protected:
  IPool9BallGameStates() = default;
  IPool9BallGameStates(const IPool9BallGameStates&) = default;
  IPool9BallGameStates& operator=(const IPool9BallGameStates&) = default;
};

}  // namespace Orvane::Rules
