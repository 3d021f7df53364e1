#pragma once
// IPoolVsGameStates: the two-player part of a game-state snapshot, the same
// for every game but for the types of the settings and phases: whose turn it
// is (slot 0 or 1), the two players' settings and the two players' phases,
// slot 0 first. Each is optional; the arrays, when set, hold two entries.

#include <array>
#include <cstdint>
#include <optional>

namespace Orvane::Rules {

template <class Setting, class Phase>
class IPoolVsGameStates {
 public:
  using SettingPair = std::array<Setting, 2>;
  using PhasePair = std::array<Phase, 2>;

  virtual ~IPoolVsGameStates() = default;

  virtual std::optional<int32_t> CurrentPlayerTurn() const = 0;
  virtual void SetCurrentPlayerTurn(std::optional<int32_t> value) = 0;
  virtual const std::optional<SettingPair>& PlayerSetting() const = 0;
  virtual void SetPlayerSetting(std::optional<SettingPair> value) = 0;
  virtual const std::optional<PhasePair>& PlayerPhases() const = 0;
  virtual void SetPlayerPhases(std::optional<PhasePair> value) = 0;

 protected:
  IPoolVsGameStates() = default;
  IPoolVsGameStates(const IPoolVsGameStates&) = default;
  IPoolVsGameStates& operator=(const IPoolVsGameStates&) = default;
};

}  // namespace Orvane::Rules
