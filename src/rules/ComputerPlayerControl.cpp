/*
 * Runs a computer player's turn as a coroutine and turns the finished search into a strike.
 * RunTurn may first move a cue ball in hand, judging places with a separate trial brain, and then
 * drives the player's own brain on the resulting table. PlayResult reads the candidates that brain
 * holds, through ChooseShot, and raises the strike.
 */
#include "rules/ComputerPlayerControl.h"

#include <utility>
#include <vector>

#include "engine/Log.h"
#include "rules/PoolRulesBase.h"
#include "rules/ai/AiText.h"
#include "rules/ai/BallInHandChoice.h"
#include "simulator/PhysicsSimulator.h"

namespace Orvane::Rules {

using FixedMath::Fix64Vec3;

ComputerPlayerControl::ComputerPlayerControl() = default;

ComputerPlayerControl::~ComputerPlayerControl() = default;

AI::PoolAI8Ball& ComputerPlayerControl::TrialBrain() {
  if (!trialBrain) {
    trialBrain = std::make_unique<AI::PoolAI8Ball>();
    trialBrain->SetLogsChecks(false);
  }
  // The mirror is tested on each call, not just at creation, so a brain made before the scene had
  // a simulator is initialised by a later call.
  if (trialBrain->Mirror() == nullptr && !PoolPhysics::PhysicsSimulator::IsNull()) {
    trialBrain->Initialize(PoolPhysics::PhysicsSimulator::Instance());
  }
  return *trialBrain;
}

// Asks the rules anew on each call instead of keeping the pointers, because RunTurn suspends
// between trials and the scene can change meanwhile.
std::optional<ComputerPlayerControl::Hand> ComputerPlayerControl::ReachHand() {
  PoolRulesBase* rules = PoolRulesBase::Instance();
  if (rules == nullptr) return std::nullopt;
  Hand hand{rules->HandleBallSys(), rules->CueBall()};
  if (hand.component == nullptr || hand.cueBall == nullptr) return std::nullopt;
  return hand;
}

AI::AiThink ComputerPlayerControl::Search(AI::PoolAI8Ball& brain, const SearchRequest& request) {
  return request.target ? brain.GetAutoAimTarget(request.table, *request.target) : brain.GetThink(request.table);
}

// The request is taken by value so that its table lives in the coroutine frame across suspensions.
// The brain is only a reference and must outlive the routine.
Engine::Routine ComputerPlayerControl::RunTurn(AI::PoolAI8Ball& brain, SearchRequest request) {
  const std::optional<BallPositionMap>& positions = request.table.BallPositions();
  if (request.cueBallInHand && positions && positions->ContainsKey(0)) {
    const Fix64Vec3 start = positions->At(0);
    std::vector<Fix64Vec3> places{start};
    if (const std::optional<Hand> hand = ReachHand()) {
      const std::vector<Fix64Vec3> grid =
          AI::BallInHandChoice::Places(hand->component->SetConstraint(), hand->cueBall->Radius());
      places.insert(places.end(), grid.begin(), grid.end());
    }
    std::optional<AI::StrikeUnit> best;
    Fix64Vec3 chosen = start;
    for (std::size_t i = 0; i < places.size(); ++i) {
      // Index 0 is where the cue ball already stands, so it needs no drop test. With 40 grid
      // places the list has 41 entries and the test covers 1 to 40. A refused place skips the
      // co_await too, so it costs no display frame.
      if (i > 0) {
        const std::optional<Hand> hand = ReachHand();
        if (!hand || !hand->component->CheckDropBall(hand->cueBall, places[i])) continue;
      }
      // Each trial works on copies, so the positions in request stay those of the real table for
      // the next trial.
      SearchRequest trial = request;
      BallPositionMap moved = *positions;
      moved.Set(0, places[i]);
      trial.table.SetBallPositions(std::move(moved));
      AI::PoolAI8Ball& trialSearch = TrialBrain();
      Search(trialSearch, trial).RunToEnd();
      const std::optional<AI::StrikeUnit> pot = PlayablePot(trialSearch);
      // A place without a playable pot never competes. The standing place is tried first, so a
      // grid place must be judged better to replace its pot.
      if (pot && AI::BallInHandChoice::IsBetter(*pot, best)) {
        best = pot;
        chosen = places[i];
      }
      co_await Engine::NextFrame{};
    }
    if (chosen != start) {
      const std::optional<Hand> hand = ReachHand();
      // The searched table is changed only after the drop succeeded. If it is refused, or the
      // rules are gone, the search below still starts from the place where the ball really lies.
      if (hand && hand->component->DropBall(hand->cueBall, chosen)) {
        BallPositionMap moved = *request.table.BallPositions();
        moved.Set(0, chosen);
        request.table.SetBallPositions(std::move(moved));
        Engine::Log::Info("[AI player] ball in hand: cue ball placed at " + AI::AiText::Vector(chosen, 3));
      }
    }
  }
  // Trials run to their end within one frame; this search is spread over frames, one Resume each,
  // until Resume returns false.
  AI::AiThink think = Search(brain, request);
  while (think.Resume()) co_await Engine::NextFrame{};
}

std::optional<AI::StrikeUnit> ComputerPlayerControl::PlayablePot(const AI::PoolAI8Ball& brain) {
  const auto& units = brain.StrikeUnits();
  if (units.empty()) return std::nullopt;
  const AI::StrikeUnit& best = units.front();
  // Only the front candidate is examined: if it fails, the later ones are not tried as pots.
  if (best.IsSuccess() && !(best.AimDirection() == Fix64Vec3::Zeros)) return best;
  return std::nullopt;
}

std::optional<AI::StrikeUnit> ComputerPlayerControl::ChooseShot(const AI::PoolAI8Ball& brain) {
  // This test must precede the fallback, so that an empty list yields no shot even if a nearest
  // legal hit could be found.
  if (brain.StrikeUnits().empty()) return std::nullopt;
  if (std::optional<AI::StrikeUnit> pot = PlayablePot(brain)) return pot;
  AI::StrikeUnit safety;
  if (brain.TryGetNearestLegalHit(safety)) return safety;
  return std::nullopt;
}

void ComputerPlayerControl::PlayResult(const AI::PoolAI8Ball& brain) {
  Engine::Log::Info("[AI player] think complete, wait for strike.");
  const std::optional<AI::StrikeUnit> shot = ChooseShot(brain);
  if (!shot) {
    // An empty candidate list returns silently; the warning is for candidates that gave neither a
    // pot nor a nearest legal hit.
    if (!brain.StrikeUnits().empty()) Engine::Log::Warning("[AI player] no ball to aim at: nothing is struck.");
    return;
  }
  Fix64Vec3 cueBallPos;
  Engine::Vector3 aim;
  Engine::Vector2 siding;
  float depressed = 0.0f;
  float power = 0.0f;
  float timing = 0.0f;
  PoolPhysics::Fix64PhysImpulse impulse;
  shot->ToStrikeAction(cueBallPos, aim, siding, depressed, power, timing, impulse);
  // The elevation and timing computed by ToStrikeAction are not passed on: zeros go out in their
  // places, while the impulse is forwarded as computed.
  if (onStrikeCueBall.HasListeners()) onStrikeCueBall.Invoke(cueBallPos, aim, siding, 0.0f, power, 0.0f, impulse);
}

}  // namespace Orvane::Rules
