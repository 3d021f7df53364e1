/*
 * Feeds the table's controls with fixed or random inputs, as a player or the other side would.
 * Most operations forward one call to the PoolControlManager facade; the control switches and
 * GetBestBall act on PoolActManager directly. The scripted sequences are plain chains of the
 * single operations, with no waiting between the steps. The time-scale operations move one index
 * and then let ApplyTimeScale carry it to the engine and the label.
 */
#include "tableplay/control/DebugController.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "engine/ui/NumberFormat.h"
#include "poolphysics/CueStriker.h"
#include "poolphysics/PhysicsConstants.h"
#include "rules/PoolPlayer8Ball.h"
#include "rules/PoolRules8Ball.h"
#include "rules/PoolRulesBase.h"
#include "tableplay/control/PoolActManager.h"
#include "tableplay/control/PoolControlManager.h"

namespace Orvane::PoolControl {
namespace {

using Engine::Random;
using Engine::Vector2;
using Engine::Vector3;

// A full turn bounds the random needle phase, and a quarter turn is the upper end of the random
// cue angles.
constexpr float kTwoPi = 6.2831855f;
constexpr float kHalfPi = 1.5707964f;

// Callers use the result of these two at once, so both managers must exist when an operation runs.
PoolControlManager* Facade() { return PoolControlManager::Instance(); }
PoolActManager* Cue() { return PoolActManager::Instance(); }

std::string Number(float value) {
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string Text(Vector3 v) { return "(" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + ")"; }
std::string Text(Vector2 v) { return "(" + Number(v.x) + ", " + Number(v.y) + ")"; }

// A tip offset: x, then y, each in [-1, 1], brought back onto the unit disc.
Vector2 RandomSiding() {
  // Drawn in separate statements, which fixes the order in which the random values are used up.
  const float x = Random::Range(-1.0f, 1.0f);
  const float y = Random::Range(-1.0f, 1.0f);
  const Vector2 point{x, y};
  // A corner such as (1, 1) has the squared length 2 and becomes about (0.707, 0.707), while (0.3,
  // 0.4) stays as it is. The part of the square outside the disc, about a fifth of it, therefore
  // lands on the rim.
  return point.SqrMagnitude() > 1.0f ? point.Normalized() : point;
}

// A direction in the table's plane: x, then z, each in [-1, 1], normalised.
Vector3 RandomDirection() {
  const float x = Random::Range(-1.0f, 1.0f);
  const float z = Random::Range(-1.0f, 1.0f);
  return Vector3{x, 0.0f, z}.Normalized();
}

// The y stays 0 and the other balls are not looked at, so the drawn place may be taken.
Vector3 RandomCueBallPosition() {
  const float x = Random::Range(-DebugController::kMoveRangeX, DebugController::kMoveRangeX);
  const float z = Random::Range(-DebugController::kMoveRangeZ, DebugController::kMoveRangeZ);
  return {x, 0.0f, z};
}

}  // namespace

// The index is used without a range check; the three operations below keep it within the list. The
// scale is set even when no label is bound.
void DebugController::ApplyTimeScale() {
  const float scale = timescaleList[static_cast<std::size_t>(timeScaleIdx)];
  Engine::Time::SetTimeScale(scale);
  if (Engine::Text* label = timeScaleText.Get()) {
    label->SetText("TimeScale\n" + Engine::NumberFormat::Format(scale, "N2"));
  }
}

void DebugController::debugTimeScaleIncrease() {
  // The size is cast to int so that the comparison with the signed index stays signed. At the last
  // entry the index stands still, but the scale is applied again, which also restores it if
  // something else had changed it.
  if (timeScaleIdx < static_cast<int>(timescaleList.size()) - 1) ++timeScaleIdx;
  ApplyTimeScale();
}

void DebugController::debugTimeScaleDecrease() {
  if (timeScaleIdx > 0) --timeScaleIdx;
  ApplyTimeScale();
}

void DebugController::debugTimeScaleReset() {
  timeScaleIdx = kDefaultTimeScaleIdx;
  ApplyTimeScale();
}

// The first flag is true for side A. Of the other two, a plain turn sets neither, a free ball sets
// the second, and a break sets both.
void DebugController::debugTurnBeginA() { Facade()->TurnBegin(true, false, false); }
void DebugController::debugTurnBeginBreakA() { Facade()->TurnBegin(true, true, true); }
void DebugController::debugTurnBeginFreeBallA() { Facade()->TurnBegin(true, true, false); }
void DebugController::debugTurnBeginB() { Facade()->TurnBegin(false, false, false); }
void DebugController::debugTurnBeginBreakB() { Facade()->TurnBegin(false, true, true); }
void DebugController::debugTurnBeginFreeBallB() { Facade()->TurnBegin(false, true, false); }

void DebugController::debugShowTopView() { Facade()->ShowTopView(); }
void DebugController::debugShowSideView() { Facade()->ShowSideView(); }
void DebugController::debugShowSiding() { Facade()->ShowSidingPanel(); }
void DebugController::debugHideSiding() { Facade()->HideSidingPanel(); }
void DebugController::debugSetSiding() { Facade()->SetSiding(RandomSiding()); }
// Draws a point of its own, so the final value differs from the last one debugSetSiding sent; the
// other End operations with random values do the same.
void DebugController::debugSetSidingEnd() { Facade()->SetSidingEnd(RandomSiding()); }
void DebugController::debugSetCueAngle() { Facade()->SetCueAngle(Random::Range(0.0f, kHalfPi)); }
void DebugController::debugSetCueAngleEnd() { Facade()->SetCueAngleEnd(Random::Range(0.0f, kHalfPi)); }
void DebugController::debugRotateCue() { Facade()->RotateCue(RandomDirection()); }
void DebugController::debugRotateCueEnd() { Facade()->RotateCueEnd(RandomDirection()); }
void DebugController::debugDragPower() { Facade()->DragPower(Random::Range(0.0f, 1.0f)); }
void DebugController::debugPickCueBall() { Facade()->PickCueBall(); }
void DebugController::debugMoveCueBall() { Facade()->MoveCueBall(RandomCueBallPosition()); }
void DebugController::debugPlaceCueBall() { Facade()->PlaceCueBall(RandomCueBallPosition()); }
void DebugController::debugCancelStrike() { Facade()->CancelStrike(); }
// Goes to the act manager itself and not through the facade, unlike the operations above.
void DebugController::debugCanControl() { Cue()->SetControllable(true); }
void DebugController::debugCantControl() { Cue()->SetControllable(false); }

// The strike of the present cue state at full accuracy: the needle's timing
// is a random phase and no deflection is applied.
void DebugController::debugStrikeCueBall() {
  PoolActManager* cue = Cue();
  PoolPhysics::Ball* ball = cue->CueBall();
  // Without a cue ball the strike is reported from the origin.
  const FixedMath::Fix64Vec3 position = ball != nullptr ? ball->Position() : FixedMath::Fix64Vec3::Zeros;
  const Vector2 siding = cue->SidingPoint();
  const Vector3 aim = cue->AimDirection();
  const float cueAngle = cue->CueAngle();
  // The power is taken as it stands, with no lower limit; a power of 0 gives a strike speed of 0.
  const float power = cue->AimPowerPerc();
  const float strikeForce = cue->GameSetting.strikeForce;
  // The draw covers the whole positive float range, and std::fmod folds it into one turn, from 0
  // up to but not including kTwoPi.
  const float timing = std::fmod(Random::Range(0.0f, std::numeric_limits<float>::max()), kTwoPi);
  const PoolPhysics::Fix64PhysImpulse impulse = PoolPhysics::CueStriker::GetImpulse(
      power * strikeForce, aim, cueAngle, siding, static_cast<float>(PoolPhysics::PhysicsConstants::DEFAULT_RADIUS));
  Engine::Log::Info("Strike timing: " + Number(timing));
  Facade()->StrikeCueBall(position, aim, siding, cueAngle, power, timing, impulse);
}

// Both scripted sequences open the same way: a turn with the cue ball in
// hand, four aim steps, and the cue ball picked, moved three times and placed.
void DebugController::OpenScriptedTurn() {
  // Starts a plain turn for side B, with both later TurnBegin flags false.
  debugTurnBeginB();
  // Each call draws a new direction, so the loop acts like successive steps of one drag, which
  // debugRotateCueEnd then closes.
  for (int i = 0; i < 4; ++i) debugRotateCue();
  debugRotateCueEnd();
  debugPickCueBall();
  for (int i = 0; i < 3; ++i) debugMoveCueBall();
  debugPlaceCueBall();
}

// Plays a hesitating player in the side view: three power drags and a cancel, two more and a
// cancel, then two drags and the strike. Between them the cue ball is placed and the aim ended
// twice more, and the view returns to the top before the ball is picked again.
void DebugController::debugSimulateStrikeViewAI() {
  OpenScriptedTurn();
  debugShowSideView();
  for (int i = 0; i < 3; ++i) debugSetSiding();
  debugSetSidingEnd();
  for (int i = 0; i < 3; ++i) debugDragPower();
  debugCancelStrike();
  debugShowTopView();
  debugPickCueBall();
  debugMoveCueBall();
  debugPlaceCueBall();
  debugRotateCue();
  debugRotateCueEnd();
  debugRotateCue();
  debugRotateCueEnd();
  debugPickCueBall();
  debugMoveCueBall();
  debugPlaceCueBall();
  debugRotateCue();
  debugRotateCueEnd();
  debugShowSideView();
  for (int i = 0; i < 2; ++i) debugDragPower();
  debugCancelStrike();
  debugSetSiding();
  debugSetSidingEnd();
  for (int i = 0; i < 2; ++i) debugDragPower();
  debugStrikeCueBall();
}

// The counterpart without the side view. Spin and cue angle change only between debugShowSiding
// and debugHideSiding, and the panel is closed before the ball is moved or the power dragged.
// There is one cancel before the closing strike.
void DebugController::debugSimulateTopViewAI() {
  OpenScriptedTurn();
  debugShowSiding();
  for (int i = 0; i < 3; ++i) debugSetSiding();
  debugSetSidingEnd();
  for (int i = 0; i < 3; ++i) debugSetCueAngle();
  debugSetCueAngleEnd();
  debugSetSiding();
  debugSetSidingEnd();
  debugSetCueAngle();
  debugSetCueAngleEnd();
  debugSetCueAngle();
  debugSetCueAngleEnd();
  debugHideSiding();
  debugPickCueBall();
  debugMoveCueBall();
  debugPlaceCueBall();
  debugRotateCue();
  debugRotateCueEnd();
  for (int i = 0; i < 2; ++i) debugDragPower();
  debugCancelStrike();
  debugShowSiding();
  debugSetSiding();
  debugSetSidingEnd();
  debugSetSiding();
  debugSetSidingEnd();
  debugSetCueAngle();
  debugSetCueAngleEnd();
  debugSetCueAngle();
  debugSetCueAngleEnd();
  debugHideSiding();
  for (int i = 0; i < 2; ++i) debugDragPower();
  debugStrikeCueBall();
}

void DebugController::GetBestBall() {
  // dynamic_cast gives null for a null pointer as well as for another type, so missing rules and
  // rules of another game both end here.
  auto* rules = dynamic_cast<Rules::PoolRules8Ball*>(Rules::PoolRulesBase::Instance());
  if (rules == nullptr) return;
  auto* player = dynamic_cast<Rules::PoolPlayer8Ball*>(rules->CurrentPlayer());
  if (player == nullptr) return;
  FixedMath::Fix64Vec3 position;
  Vector3 direction;
  Vector2 siding;
  float elevation = 0.0f;
  // When the search finds no shot the present aim stays untouched.
  if (!player->TryFindBestHit(position, direction, siding, elevation)) return;
  PoolActManager* cue = Cue();
  // Only the direction is passed on below, so the found shot has to start from the present ball
  // position with no spin and a level cue. A difference is logged, and the aim is set all the
  // same.
  if (Vector3(position) != cue->GetBallPosition() || siding != Vector2{0.0f, 0.0f} || elevation != 0.0f) {
    Engine::Log::Error("[Pool] Best shot's cue ball at " + Text(Vector3(position)));
    Engine::Log::Error("[Pool] Best shot's spin point " + Text(siding));
    Engine::Log::Error("[Pool] Best shot's elevation " + Number(elevation));
  }
  cue->SetAimDirection(direction);
}

}  // namespace Orvane::PoolControl
