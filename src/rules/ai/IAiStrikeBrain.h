#pragma once
// IAiStrikeBrain: a shot-search brain. Its events receive the brain:
// EventOnReset when a search was set up, EventBeforeUpdate and
// EventAfterUpdate around each step, EventOnComplete when the search ended
// and StrikeUnits holds its result (best first). The candidates stay valid
// until the next search of the same brain begins.

#include <vector>

#include "engine/Event.h"
#include "rules/IPoolGameStates.h"
#include "rules/ai/AiThink.h"
#include "rules/ai/StrikeUnit.h"

namespace Orvane::AI {

class IAiStrikeBrain {
 public:
  using BrainEvent = ::Engine::Event<IAiStrikeBrain*>;

  virtual ~IAiStrikeBrain() = default;

  virtual BrainEvent& EventOnReset() = 0;
  virtual BrainEvent& EventBeforeUpdate() = 0;
  virtual BrainEvent& EventAfterUpdate() = 0;
  virtual BrainEvent& EventOnComplete() = 0;
  virtual const std::vector<StrikeUnit>& StrikeUnits() const = 0;
  // The search routine on a snapshot; a snapshot this brain cannot read
  // raises ArgumentException.
  virtual AiThink GetThink(const Rules::IPoolGameStates* gameState) = 0;

 protected:
  IAiStrikeBrain() = default;
  IAiStrikeBrain(const IAiStrikeBrain&) = default;
  IAiStrikeBrain& operator=(const IAiStrikeBrain&) = default;
};

}  // namespace Orvane::AI
