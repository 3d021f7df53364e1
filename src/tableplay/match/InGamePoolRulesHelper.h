#pragma once
// InGamePoolRulesHelper: the match driver's facade over the two rules
// components of the pool scene, 8-ball and 9-ball. Each sits on its own
// object, inactive until the facade chooses it: a rules component registers
// as the scene's rules when its object first becomes active, so only the
// chosen one collects the table and steps its cycle; the choice also makes
// the chosen one the scene's rules when the other has been active before (a
// second choice, or a scene that woke both). Every call goes to the
// component of the chosen rules type; with that component missing, reads
// answer nothing (null, empty, 0) and writes do nothing.
//
// The minimum ball is the lowest-numbered ball in play in 9-ball, the one
// the cue ball must meet first; the driver refreshes it at every turn begin
// (RefreshMinBall) and the facade keeps it until then.
//
// The legal-target test (IsCurrentBallValid) asks the scene's driver for its
// facade: without a driver every ball is legal. 8-ball: while the player to
// play has a phase, a ball of the group that phase aims at (Break and an
// open table: any object ball but the black; then the player's group; at
// match point the black). 9-ball: the minimum ball, or any ball while none
// is known.
//
// Main thread only. The components are scene data: the facade holds handles
// and never owns them.

#include <any>
#include <cstdint>
#include <functional>
#include <span>

#include "engine/Handle.h"
#include "poolphysics/Ball.h"
#include "poolphysics/IBall.h"
#include "rules/IPoolGameStates.h"
#include "rules/PoolPlayer.h"
#include "rules/PoolRules8Ball.h"
#include "rules/PoolRules9Ball.h"
#include "rules/PoolRulesBase.h"
#include "tableplay/match/RulesType.h"

namespace Orvane::PoolControl {

class InGamePoolRulesHelper {
 public:
  using InitialTasks = Rules::PoolRulesBase::InitialTasks;

  // ---- scene data ------------------------------------------------------------------
  ::Engine::Handle<Rules::PoolRules8Ball> eightBall;
  ::Engine::Handle<Rules::PoolRules9Ball> nineBall;

  RulesType GetRulesType() const { return rulesType; }
  // Chooses the rules: the chosen component is enabled and its object made
  // active (which registers it as the scene's rules); the other component
  // is disabled.
  void SetRulesType(RulesType value);

  // ---- forwarded to the chosen rules ------------------------------------------------
  // The chosen component, or null.
  Rules::PoolRulesVs* GetCurrenctPoolRules() const;
  Rules::PoolPlayer* CurrentPlayer() const;
  std::span<Rules::PoolPlayer* const> AllPlayers() const;
  // The aiming time of a turn and the time left, in seconds.
  float TimeLimit() const;
  void SetTimeLimit(float seconds);
  float RemainTime() const;
  void SetRemainTime(float seconds);
  // The rules' play-turn counter.
  int32_t GameTurn() const;
  // The slot of the player to play.
  int32_t PlayerTurn() const;
  // The time-out order of the chosen rules (both rule sets keep one, while
  // the rules controller forwards the 8-ball one only): with the order
  // required an expired countdown waits for SetIsTimeOut(true).
  void SetRequireTimeOutOrder(bool value);
  void SetIsTimeOut(bool value);
  // Whether the chosen rules' countdown ran out in this turn.
  bool IsExpectedlyTimeOut() const;
  // Listens (under `owner`) to the chosen rules' own expired-countdown
  // event, or stops listening; the listener is told nothing but the fact.
  void AddTimeOutListener(const void* owner, std::function<void()> listener);
  void RemoveTimeOutListener(const void* owner);
  // The phase of the player to play is the break.
  bool IsCurrentPlayerBreak() const;
  void InitGame(InitialTasks initialTasks, const Rules::IPoolGameStates* initData);
  void ResoreGame(InitialTasks initialTasks, const Rules::IPoolGameStates* initData);
  // The last verdict: a PoolRules8Ball::Parse8BallResult or a
  // PoolRules9Ball::ParseBallResult; empty without rules.
  std::any GetParseResult() const;

  // ---- the minimum ball -----------------------------------------------------------------
  PoolPhysics::Ball* MinBall() const { return minBall.Get(); }
  void SetMinBall(PoolPhysics::Ball* ball) { minBall = ball; }
  // The minimum ball becomes the lowest-numbered of the 9-ball rules' balls
  // in play other than the cue ball (none when there is no such ball, or no
  // 9-ball rules).
  void RefreshMinBall();

  // ---- legal targets ------------------------------------------------------------------
  // Whether the ball is a legal first target for the player to play under
  // these rules (see the top of the file); a missing ball is not.
  bool IsBallValid(const PoolPhysics::IBall* ball) const;
  // The same test through the scene's driver; true without a driver.
  static bool IsCurrentBallValid(const PoolPhysics::IBall* ball);

 private:
  RulesType rulesType = RulesType::EightBall;
  ::Engine::Handle<PoolPhysics::Ball> minBall;
};

}  // namespace Orvane::PoolControl
