#pragma once
// Pool9BallPlayerSetting: a player setting that belongs to a 9-ball match.

#include "rules/PoolPlayerSetting.h"

namespace Orvane::Rules {

class Pool9BallPlayerSetting : public PoolPlayerSetting {
 public:
  using PoolPlayerSetting::PoolPlayerSetting;
};

}  // namespace Orvane::Rules
