#pragma once
// IPool8BallGameStates: the 8-ball part of a game-state snapshot: whose turn
// it is (slot 0 or 1), the two players' settings and the two players' phases,
// slot 0 first. Each is optional; the arrays, when set, hold two entries.

#include <array>
#include <cstdint>
#include <optional>

#include "rules/Pool8BallPlayerPhase.h"
#include "rules/Pool8BallPlayerSetting.h"

namespace Orvane::Rules {

class IPool8BallGameStates {
 public:
  using SettingPair = std::array<Pool8BallPlayerSetting, 2>;
  using PhasePair = std::array<Pool8BallPlayerPhase, 2>;

  virtual ~IPool8BallGameStates() = default;

  virtual std::optional<int32_t> CurrentPlayerTurn() const = 0;
  virtual void SetCurrentPlayerTurn(std::optional<int32_t> value) = 0;
  virtual const std::optional<SettingPair>& PlayerSetting() const = 0;
  virtual void SetPlayerSetting(std::optional<SettingPair> value) = 0;
  virtual const std::optional<PhasePair>& PlayerPhases() const = 0;
  virtual void SetPlayerPhases(std::optional<PhasePair> value) = 0;

 protected:
  IPool8BallGameStates() = default;
  IPool8BallGameStates(const IPool8BallGameStates&) = default;
  IPool8BallGameStates& operator=(const IPool8BallGameStates&) = default;
};

}  // namespace Orvane::Rules
