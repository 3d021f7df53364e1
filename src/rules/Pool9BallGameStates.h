#pragma once
// Pool9BallGameStates: the 9-ball game-state snapshot: the plain snapshot
// plus whose turn it is, the players' settings and their phases, and the
// push-out and pass switches.

#include <optional>

#include "rules/IPool9BallGameStates.h"
#include "rules/PoolVsGameStates.h"

namespace Orvane::Rules {

class Pool9BallGameStates : public PoolVsGameStates<IPool9BallGameStates> {
 public:
  Pool9BallGameStates() = default;
  Pool9BallGameStates(const Pool9BallGameStates&) = default;
  Pool9BallGameStates& operator=(const Pool9BallGameStates&) = default;
  ~Pool9BallGameStates() override = default;

  std::optional<bool> WithPushOut() const override { return subRule_pushOut; }
  void SetWithPushOut(std::optional<bool> value) override { subRule_pushOut = value; }
  std::optional<bool> WithPass() const override { return subRule_pass; }
  void SetWithPass(std::optional<bool> value) override { subRule_pass = value; }

 protected:
  std::optional<bool> subRule_pushOut;
  std::optional<bool> subRule_pass;
};

}  // namespace Orvane::Rules
