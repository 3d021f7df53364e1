#pragma once
// PoolPlayerSetting: the setting of one side of a match, its player type and
// the player's platform id. The 8-ball and 9-ball forms derive from it and
// only tell which game a setting belongs to.

#include <string>
#include <utility>

#include "rules/PlayerType.h"

namespace Orvane::Rules {

class PoolPlayerSetting {
 public:
  PoolPlayerSetting() = default;
  PoolPlayerSetting(PlayerType playerType_, std::string id) : playerType(playerType_), ID(std::move(id)) {}
  PoolPlayerSetting(const PoolPlayerSetting&) = default;
  PoolPlayerSetting& operator=(const PoolPlayerSetting&) = default;
  virtual ~PoolPlayerSetting() = default;

  PlayerType playerType = PlayerType::Default;
  std::string ID;
};

}  // namespace Orvane::Rules
