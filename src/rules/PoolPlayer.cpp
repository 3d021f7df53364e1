/*
 * Keeps a player's strike handlers in a shared list that is never edited in place: adding or
 * removing builds a changed copy and swaps the pointer. Strike holds the list it started with, so
 * a handler may add, remove or clear handlers during the call without breaking the loop.
 */
#include "rules/PoolPlayer.h"

#include "fixedmath/Exceptions.h"
#include "rules/PoolRulesCtrl.h"

namespace Orvane::Rules {

void PoolPlayer::AddStrikeAction(const void* owner, StrikeHandler handler) {
  if (!handler) return;
  auto next = strikeAction_ ? std::make_shared<HandlerList>(*strikeAction_) : std::make_shared<HandlerList>();
  next->push_back({owner, std::move(handler)});
  strikeAction_ = std::move(next);
}

void PoolPlayer::RemoveStrikeAction(const void* owner) {
  if (!strikeAction_) return;
  // Runs from the back so that the newest entry of the owner goes first; testing before the
  // decrement lets the unsigned index stop at 0.
  for (std::size_t i = strikeAction_->size(); i-- > 0;) {
    if ((*strikeAction_)[i].owner == owner) {
      auto next = std::make_shared<HandlerList>(*strikeAction_);
      next->erase(next->begin() + static_cast<std::ptrdiff_t>(i));
      strikeAction_ = std::move(next);
      return;
    }
  }
}

bool PoolPlayer::Strike(const Fix64PhysImpulse& impulse) {
  const std::shared_ptr<const HandlerList> handlers = strikeAction_;
  if (!handlers || handlers->empty()) return false;
  bool accepted = false;
  // Each answer overwrites the one before: true then false gives a refusal, though both handlers
  // have run.
  for (const Handler& handler : *handlers) accepted = handler.call(impulse);
  if (!accepted) return false;
  EventOnOrderStrike.Invoke(impulse);
  return true;
}

void PoolPlayer::ResetPlayer() {
  StopCtrl();
  name_.clear();
  id_.clear();
}

void PoolPlayer::SetCanStrike(bool canStrike) {
  PoolRulesCtrl* ctrl = PoolRulesCtrl::GetCtrl(PoolRulesBase::Instance());
  if (ctrl == nullptr) throw InvalidOperationException("SetCanStrike needs a current rules component.");
  ctrl->RequireCanStrikeOrder = true;
  ctrl->CanStrike = canStrike;
}

void PoolPlayer::StopCtrl() { strikeAction_.reset(); }

}  // namespace Orvane::Rules
