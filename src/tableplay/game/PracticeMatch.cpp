/*
 * Drives practice turns from the rules controller's events: a turn's end stores what its verdict
 * grants, and the next turn's beginning hands that to the control facade.
 */
#include "tableplay/game/PracticeMatch.h"

#include <any>

#include "engine/Log.h"
#include "rules/Pool8BallGameStates.h"
#include "tableplay/control/PoolControlManager.h"

namespace Orvane::PoolControl {

PracticeMatch::~PracticeMatch() {
  // The handlers capture this, so they must go before the object does. ctrl_ is a plain pointer,
  // hence the extra check that the rules are still there.
  if (ctrl_ != nullptr && rules_.Get() != nullptr) {
    ctrl_->EventOnTurnBegin.Remove(this);
    ctrl_->EventOnTurnEnd.Remove(this);
  }
}

bool PracticeMatch::Start(const GameScene::Objects& scene, int32_t seed) {
  if (scene.rulesHelper == nullptr || scene.rules8Ball == nullptr) return false;
  scene.rulesHelper->SetRulesType(RulesType::EightBall);
  if (scene.rulesHelper->GetCurrenctPoolRules() != scene.rules8Ball) return false;
  rules_ = scene.rules8Ball;
  scene.rulesHelper->SetTimeLimit(TURN_SECONDS);
  ctrl_ = Rules::PoolRulesCtrl::GetCtrl(scene.rules8Ball);
  if (ctrl_ == nullptr) return false;
  ctrl_->EventOnTurnEnd.Add(this, [this](Rules::PoolRulesBase*, int, int, Rules::PoolPlayer*, std::any verdict) {
    verdictSeen_ = true;
    // The pointer form of any_cast yields null for another verdict type instead of throwing, and
    // both flags then become false.
    const auto* result = std::any_cast<Rules::PoolRules8Ball::Parse8BallResult>(&verdict);
    lastHandleCueBall_ = result != nullptr && result->HandleCueBall;
    lastRebreak_ = result != nullptr && result->Rebreak;
  });
  ctrl_->EventOnTurnBegin.Add(this, [this](Rules::PoolRulesBase*, int, int, Rules::PoolPlayer*) {
    ++turnsBegun_;
    if (!verdictSeen_ || lastRebreak_) {
      PoolControlManager::Instance()->TurnBegin(true, true, true);
    } else {
      PoolControlManager::Instance()->TurnBegin(true, lastHandleCueBall_, false);
    }
  });
  Rules::Pool8BallGameStates states;
  states.SetRandomSeed(seed);
  // Comes after both handlers are added, so the opening turn's event is not missed.
  ctrl_->StartOrRestoreGame(&states);
  Engine::Log::Info("Practice table: 8-ball, seed " + std::to_string(seed));
  return true;
}

}  // namespace Orvane::PoolControl
