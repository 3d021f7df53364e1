#pragma once
// Pool8BallGameStates: the 8-ball game-state snapshot: the plain snapshot
// plus whose turn it is, the players' settings and their phases.

#include <optional>
#include <utility>

#include "rules/IPool8BallGameStates.h"
#include "rules/PoolGameStates.h"

namespace Orvane::Rules {

class Pool8BallGameStates : public PoolGameStates, public IPool8BallGameStates {
 public:
  Pool8BallGameStates() = default;
  Pool8BallGameStates(const Pool8BallGameStates&) = default;
  Pool8BallGameStates& operator=(const Pool8BallGameStates&) = default;
  ~Pool8BallGameStates() override = default;

  std::optional<int32_t> CurrentPlayerTurn() const override { return currentPlayerTurn; }
  void SetCurrentPlayerTurn(std::optional<int32_t> value) override { currentPlayerTurn = value; }
  const std::optional<SettingPair>& PlayerSetting() const override { return playerSetting; }
  void SetPlayerSetting(std::optional<SettingPair> value) override { playerSetting = std::move(value); }
  const std::optional<PhasePair>& PlayerPhases() const override { return playerPhases; }
  void SetPlayerPhases(std::optional<PhasePair> value) override { playerPhases = value; }

 protected:
  std::optional<int32_t> currentPlayerTurn;
  std::optional<SettingPair> playerSetting;
  std::optional<PhasePair> playerPhases;
};

}  // namespace Orvane::Rules
