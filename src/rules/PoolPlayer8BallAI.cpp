/*
 * Starts a computer player's search when its turn begins and strikes when the search reports
 * completion. The listener is attached before the routine starts, so the completion finds it in
 * place.
 */
#include "rules/PoolPlayer8BallAI.h"

#include "engine/Log.h"
#include "rules/Pool8BallGameStates.h"
#include "rules/PoolRulesBase.h"

namespace Orvane::Rules {

void PoolPlayer8BallAI::OnTurnBegin() {
  StopAllRoutines();
  Engine::Log::Info("[AI player] think start");
  AI::PoolAI8Ball& search = Brain();
  search.EventOnComplete().Clear();
  search.EventOnComplete().Add<&PoolPlayer8BallAI::OnThinkComplete>(this);
  PoolRulesBase* rules = PoolRulesBase::Instance();
  if (rules == nullptr) return;
  const std::unique_ptr<IPoolGameStates> states = rules->GetCurrentGameStates();
  // A snapshot of another kind, or none, fails the cast and no search starts.
  if (const auto* table = dynamic_cast<const Pool8BallGameStates*>(states.get())) {
    StartRoutine(RunTurn(search, SearchRequest{*table, std::nullopt, rules->CueBallInHand()}));
  }
}

void PoolPlayer8BallAI::OnThinkComplete(AI::IAiStrikeBrain*) { PlayResult(Brain()); }

}  // namespace Orvane::Rules
