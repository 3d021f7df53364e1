#pragma once
// PoolRulesVs: the two-player rules base from which the 8-ball and 9-ball
// rules derive. Registering one as the scene's two-player rules
// (SetInstance) registers it as the scene's rules too.

#include "engine/Handle.h"
#include "rules/PoolRulesBase.h"

namespace Orvane::Rules {

class PoolRulesVs : public PoolRulesBase {
 public:
  // The registered two-player rules, or null.
  static PoolRulesVs* Instance() { return instanceVs.Get(); }
  static void SetInstance(PoolRulesVs* rules) {
    instanceVs = rules;
    PoolRulesBase::SetInstance(rules);
  }

 protected:
  PoolRulesVs() = default;

 private:
  static inline Engine::Handle<PoolRulesVs> instanceVs;
};

}  // namespace Orvane::Rules
