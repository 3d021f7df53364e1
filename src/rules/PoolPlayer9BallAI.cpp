/*
 * Lets a 9-ball computer player use the 8-ball shot search by translating its table first. At turn
 * begin the current snapshot is converted by EightBallForm, and the result goes to the search
 * routine together with the lowest ball as the permitted target. Completion comes back through
 * OnThinkComplete, which plays the shot from the same brain.
 */
#include "rules/PoolPlayer9BallAI.h"

#include <utility>

#include "engine/Log.h"
#include "rules/PoolRulesBase.h"
#include "simulator/PhysicsSimulator.h"

namespace Orvane::Rules {

PoolPlayer9BallAI::PoolPlayer9BallAI() = default;

PoolPlayer9BallAI::~PoolPlayer9BallAI() = default;

AI::PoolAI8Ball& PoolPlayer9BallAI::Brain() {
  if (!brain) brain = std::make_unique<AI::PoolAI8Ball>();
  if (brain->Mirror() == nullptr && !PoolPhysics::PhysicsSimulator::IsNull()) {
    brain->Initialize(PoolPhysics::PhysicsSimulator::Instance());
  }
  return *brain;
}

void PoolPlayer9BallAI::OnStart() { Brain(); }

// Ids of 0 or below are not counted as object balls. With ids 0, 3 and 9 the lowest is 3 and the
// phase UnSelected; with 0, 8 and 9 it is 8 and MatchPoint; with 0 alone there is no form.
std::optional<PoolPlayer9BallAI::EightBallTable> PoolPlayer9BallAI::EightBallForm(const Pool9BallGameStates& nineBall) {
  const auto& positions = nineBall.BallPositions();
  if (!positions) return std::nullopt;
  int32_t lowest = -1;
  for (const auto& [id, position] : *positions) {
    if (id > 0 && (lowest < 0 || id < lowest)) lowest = id;
  }
  if (lowest < 0) return std::nullopt;
  EightBallTable form;
  form.lowestBall = lowest;
  form.table.SetRandomSeed(nineBall.RandomSeed());
  form.table.SetPlayTurn(nineBall.PlayTurn());
  form.table.SetBallPositions(*positions);
  form.table.SetCurrentPlayerTurn(nineBall.CurrentPlayerTurn());
  const Pool8BallPlayerPhase phase = lowest == 8 ? Pool8BallPlayerPhase::MatchPoint : Pool8BallPlayerPhase::UnSelected;
  // Both players get the same phase, so the search reads the same standing whichever of them is on
  // turn.
  form.table.SetPlayerPhases(IPool8BallGameStates::PhasePair{phase, phase});
  return form;
}

void PoolPlayer9BallAI::OnTurnBegin() {
  StopAllRoutines();
  Engine::Log::Info("[AI player] think start");
  // The previous turn's listener is still attached to this brain, so the list is emptied before
  // the handler is added again.
  AI::PoolAI8Ball& search = Brain();
  search.EventOnComplete().Clear();
  search.EventOnComplete().Add<&PoolPlayer9BallAI::OnThinkComplete>(this);
  PoolRulesBase* rules = PoolRulesBase::Instance();
  if (rules == nullptr) return;
  const std::unique_ptr<IPoolGameStates> states = rules->GetCurrentGameStates();
  if (const auto* nineBall = dynamic_cast<const Pool9BallGameStates*>(states.get())) {
    // Without positions or an object ball there is nothing to aim at, and the turn begins without
    // a search.
    if (std::optional<EightBallTable> form = EightBallForm(*nineBall)) {
      StartRoutine(RunTurn(search, SearchRequest{std::move(form->table), form->lowestBall, rules->CueBallInHand()}));
    }
  }
}

void PoolPlayer9BallAI::OnThinkComplete(AI::IAiStrikeBrain*) { PlayResult(Brain()); }

}  // namespace Orvane::Rules
