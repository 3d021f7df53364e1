#pragma once
// PoolVsGameStates: the plain snapshot plus the fields of a game's
// two-player part (the interface Vs, an IPoolVsGameStates of the game):
// whose turn it is, the players' settings and their phases. The 8-ball and
// 9-ball snapshots derive from it.

#include <cstdint>
#include <optional>
#include <utility>

#include "rules/PoolGameStates.h"

namespace Orvane::Rules {

template <class Vs>
class PoolVsGameStates : public PoolGameStates, public Vs {
 public:
  using typename Vs::PhasePair;
  using typename Vs::SettingPair;

  PoolVsGameStates() = default;
  PoolVsGameStates(const PoolVsGameStates&) = default;
  PoolVsGameStates& operator=(const PoolVsGameStates&) = default;
  ~PoolVsGameStates() override = default;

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
