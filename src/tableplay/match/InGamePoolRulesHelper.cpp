/*
 * Routes match queries and commands to one of two rules components, picked again from rulesType at
 * each call. What both components offer through PoolRulesVs goes by way of GetCurrenctPoolRules;
 * what needs the concrete class goes through OnChosen. SetRulesType has to come first, because
 * listeners, time limits and time-out flags land on the component chosen at that moment and are
 * not carried over by a later choice. The 9-ball legal-target test reads minBall, which the facade
 * does not update by itself, so RefreshMinBall must follow a change of the balls in play.
 */
#include "tableplay/match/InGamePoolRulesHelper.h"

#include <type_traits>

#include "engine/SceneObject.h"
#include "tableplay/match/IInGameDriver.h"

namespace Orvane::PoolControl {
namespace {

using Rules::PoolRules8Ball;
using Rules::PoolRules9Ball;

// Runs `f` on the chosen component (either type) and answers its result, or
// `none` when the component is missing.
template <class F, class R>
R OnChosen(RulesType type, PoolRules8Ball* eight, PoolRules9Ball* nine, F&& f, R none) {
  // R is deduced from `none` alone, so the caller's fallback fixes the result type: 0.0f makes it
  // float. Both branches are compiled, so whatever `f` calls must exist in both rules classes.
  if (type == RulesType::EightBall) return eight != nullptr ? f(*eight) : none;
  return nine != nullptr ? f(*nine) : none;
}

// A rules component registers as the scene's rules when it first becomes
// active; one that has been active before (a second choice, or a scene that
// woke both) registered then, so the chosen one is registered again: the
// table, the computer players and the cue's strike all reach the scene's
// rules, which must be the ones that play the match.
void Choose(Rules::PoolRulesBase* chosen, ::Engine::Component* other) {
  // Done before the null check, so choosing a missing component still turns the other one off.
  if (other != nullptr) other->SetEnabled(false);
  if (chosen == nullptr) return;
  // Enabled ahead of the object, so the component is already on when its object becomes active.
  chosen->SetEnabled(true);
  if (::Engine::SceneObject* object = chosen->GetSceneObject()) object->SetActive(true);
  // Compared only after the activation, which may just have registered the component. Choosing
  // 8-ball, 9-ball and 8-ball again leaves the 9-ball rules registered at this point, and this
  // line puts the 8-ball ones back.
  if (Rules::PoolRulesBase::Instance() != chosen) Rules::PoolRulesBase::SetInstance(chosen);
}

}  // namespace

void InGamePoolRulesHelper::SetRulesType(RulesType value) {
  // Stored even when the component is missing. minBall is not touched, so a switch to 9-ball needs
  // a RefreshMinBall before targets are tested.
  rulesType = value;
  if (value == RulesType::EightBall) {
    Choose(eightBall.Get(), nineBall.Get());
  } else {
    Choose(nineBall.Get(), eightBall.Get());
  }
}

void InGamePoolRulesHelper::SetRequireTimeOutOrder(bool value) {
  // The true and false here only give OnChosen a result type, since it cannot return void from a
  // fallback value; the result is dropped.
  OnChosen(
      rulesType, eightBall.Get(), nineBall.Get(),
      [value](auto& r) {
        r.SetRequireTimeOutOrder(value);
        return true;
      },
      false);
}

void InGamePoolRulesHelper::SetIsTimeOut(bool value) {
  OnChosen(
      rulesType, eightBall.Get(), nineBall.Get(),
      [value](auto& r) {
        r.SetIsTimeOut(value);
        return true;
      },
      false);
}

bool InGamePoolRulesHelper::IsExpectedlyTimeOut() const {
  return OnChosen(rulesType, eightBall.Get(), nineBall.Get(), [](const auto& r) { return r.IsExpectedlyTimeOut(); },
                  false);
}

void InGamePoolRulesHelper::AddTimeOutListener(const void* owner, std::function<void()> listener) {
  OnChosen(
      rulesType, eightBall.Get(), nineBall.Get(),
      [owner, &listener](auto& r) {
        // Removing first lets a second call with the same owner replace its listener instead of
        // adding another.
        r.EventOnTimeOutExpectedly.Remove(owner);
        // The stored lambda takes its own copy, because the outer one refers to a parameter that
        // ends with this call.
        r.EventOnTimeOutExpectedly.Add(owner, [listener](auto*) { listener(); });
        return true;
      },
      false);
}

void InGamePoolRulesHelper::RemoveTimeOutListener(const void* owner) {
  OnChosen(
      rulesType, eightBall.Get(), nineBall.Get(),
      [owner](auto& r) {
        // Acts on the component chosen now, so remove a listener before changing the rules type it
        // was added under.
        r.EventOnTimeOutExpectedly.Remove(owner);
        return true;
      },
      false);
}

bool InGamePoolRulesHelper::IsCurrentPlayerBreak() const {
  return OnChosen(
      rulesType, eightBall.Get(), nineBall.Get(),
      [](const auto& r) {
        using Phase = typename std::remove_cvref_t<decltype(r)>::PlayerPhase;
        // Each rules class has its own PlayerPhase, so the enum is looked up from the type of r,
        // stripped of const and reference.
        return r.CurrentPlayerState() == Phase::Break;
      },
      false);
}

Rules::PoolRulesVs* InGamePoolRulesHelper::GetCurrenctPoolRules() const {
  if (rulesType == RulesType::EightBall) return eightBall.Get();
  return nineBall.Get();
}

Rules::PoolPlayer* InGamePoolRulesHelper::CurrentPlayer() const {
  const Rules::PoolRulesVs* rules = GetCurrenctPoolRules();
  return rules != nullptr ? rules->CurrentPlayer() : nullptr;
}

std::span<Rules::PoolPlayer* const> InGamePoolRulesHelper::AllPlayers() const {
  const Rules::PoolRulesVs* rules = GetCurrenctPoolRules();
  return rules != nullptr ? rules->AllPlayers() : std::span<Rules::PoolPlayer* const>{};
}

float InGamePoolRulesHelper::TimeLimit() const {
  return OnChosen(rulesType, eightBall.Get(), nineBall.Get(), [](const auto& r) { return r.TimeLimit(); }, 0.0f);
}

void InGamePoolRulesHelper::SetTimeLimit(float seconds) {
  OnChosen(
      rulesType, eightBall.Get(), nineBall.Get(),
      [seconds](auto& r) {
        r.SetTimeLimit(seconds);
        return true;
      },
      false);
}

float InGamePoolRulesHelper::RemainTime() const {
  return OnChosen(rulesType, eightBall.Get(), nineBall.Get(), [](const auto& r) { return r.RemainTime(); }, 0.0f);
}

void InGamePoolRulesHelper::SetRemainTime(float seconds) {
  OnChosen(
      rulesType, eightBall.Get(), nineBall.Get(),
      [seconds](auto& r) {
        r.SetRemainTime(seconds);
        return true;
      },
      false);
}

int32_t InGamePoolRulesHelper::GameTurn() const {
  const Rules::PoolRulesVs* rules = GetCurrenctPoolRules();
  return rules != nullptr ? rules->GameTurn() : 0;
}

int32_t InGamePoolRulesHelper::PlayerTurn() const {
  const Rules::PoolRulesVs* rules = GetCurrenctPoolRules();
  return rules != nullptr ? rules->CurrentPlayerTurn() : 0;
}

void InGamePoolRulesHelper::InitGame(InitialTasks initialTasks, const Rules::IPoolGameStates* initData) {
  if (Rules::PoolRulesVs* rules = GetCurrenctPoolRules()) rules->InitGame(initialTasks, initData);
}

void InGamePoolRulesHelper::ResoreGame(InitialTasks initialTasks, const Rules::IPoolGameStates* initData) {
  if (Rules::PoolRulesVs* rules = GetCurrenctPoolRules()) rules->ResoreGame(initialTasks, initData);
}

std::any InGamePoolRulesHelper::GetParseResult() const {
  const Rules::PoolRulesVs* rules = GetCurrenctPoolRules();
  return rules != nullptr ? rules->LastParseResult() : std::any{};
}

void InGamePoolRulesHelper::RefreshMinBall() {
  // Under 8-ball this is null, so a refresh then clears minBall.
  const PoolRules9Ball* nine = rulesType == RulesType::NineBall ? nineBall.Get() : nullptr;
  minBall = nine != nullptr ? PoolRules9Ball::Aimable(nine->BallsInPool(), 0) : nullptr;
}

bool InGamePoolRulesHelper::IsBallValid(const PoolPhysics::IBall* ball) const {
  if (ball == nullptr) return false;
  if (rulesType == RulesType::EightBall) {
    const PoolRules8Ball* eight = eightBall.Get();
    // Without rules, or before the player has a phase, no group can be worked out, so a ball that
    // is not null passes.
    if (eight == nullptr) return true;
    const PoolRules8Ball::PlayerPhase phase = eight->CurrentPlayerState();
    if (phase == PoolRules8Ball::PlayerPhase::Undefined) return true;
    return PoolRules8Ball::IsType(ball, PoolRules8Ball::AimBallTypeByPlayerPhase(phase));
  }
  const PoolPhysics::Ball* lowest = minBall.Get();
  // Compared by BallID, not by address: with a lowest ball of ID 3, ID 3 passes and ID 5 does not.
  return lowest == nullptr || ball->BallID() == lowest->BallID();
}

bool InGamePoolRulesHelper::IsCurrentBallValid(const PoolPhysics::IBall* ball) {
  IInGameDriver* driver = IInGameDriver::Find();
  // Without a driver the null check in IsBallValid is not reached, so even a null ball passes
  // here.
  return driver == nullptr || driver->PoolRulesHelper().IsBallValid(ball);
}

}  // namespace Orvane::PoolControl
