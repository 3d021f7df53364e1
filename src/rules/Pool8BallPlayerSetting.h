#pragma once
// Pool8BallPlayerSetting: a player setting that belongs to an 8-ball match.

#include "rules/PoolPlayerSetting.h"

namespace Orvane::Rules {

class Pool8BallPlayerSetting : public PoolPlayerSetting {
 public:
  using PoolPlayerSetting::PoolPlayerSetting;
};

}  // namespace Orvane::Rules
