/*
 * Holds the cue state that widgets and replayed acts write, and carries a strike from controls to
 * ball. Setters store a value, update the affected widgets and raise isAimLineChange_, which
 * OnLateUpdate turns into one RefreshAimLine. StartControl opens a turn by resetting that state
 * and aiming automatically. A local Strike goes through PlayStrikeAct to FinishStrike, while a
 * replayed one first restores the sender's state and arms the needle. Scene references are handles
 * tested at each use, so an absent widget is skipped.
 */
#include "tableplay/control/PoolActManager.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "engine/Log.h"
#include "engine/SceneManager.h"
#include "engine/Transform.h"
#include "engine/tween/TweenManager.h"
#include "fixedmath/Region3/FixRegion3.h"
#include "poolphysics/BallState.h"
#include "poolphysics/CueStriker.h"
#include "poolphysics/HandleBallCarefully.h"
#include "rules/PoolPlayer.h"
#include "rules/PoolRulesBase.h"
#include "simulator/PhysicsSimulator.h"
#include "simulator/aimlines/AimLine.h"
#include "simulator/aimlines/AimLineGenerator.h"
#include "tableplay/control/CameraMovement.h"
#include "tableplay/control/CueStrikeSlider.h"
#include "tableplay/control/DebugController.h"
#include "tableplay/control/PoolControlManager.h"
#include "tableplay/control/StrikeNoise.h"
#include "tableplay/match/InGamePoolRulesHelper.h"

namespace Orvane::PoolControl {
namespace {

using Engine::Vector2;
using Engine::Vector3;
using Rules::PoolRulesBase;

constexpr float kRadToDeg = 57.29578f;
constexpr float kDegToRad = 0.017453292f;

// Compares squared length, so differences under about 1e-5 count as equal.
bool SameVector(Vector3 a, Vector3 b) { return (a - b).SqrMagnitude() < 1e-10f; }
bool SameVector(Vector2 a, Vector2 b) {
  const Vector2 d{a.x - b.x, a.y - b.y};
  return d.x * d.x + d.y * d.y < 1e-10f;
}
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string Text(Vector3 v) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y),
                static_cast<double>(v.z));
  return buffer;
}
std::string Text(Vector2 v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "(%.2f, %.2f)", static_cast<double>(v.x), static_cast<double>(v.y));
  return buffer;
}

PoolControlManager* Facade() { return PoolControlManager::Instance(); }

}  // namespace

PoolActManager::PoolActManager() : aimLineMgr(std::make_unique<PoolPhysics::AimLines::AimLineMgr>()) {}

void PoolActManager::OnCreate() {
  InSceneSingleton<PoolActManager>::OnCreate();
  // Only fills an empty slot: a slider already assigned in the scene is kept.
  if (!currentCueStrikeSlider) currentCueStrikeSlider = topViewCueStrikeSlider;
}

// ---- the cue state --------------------------------------------------------------------

void PoolActManager::SetAimDirection(Vector3 value) {
  // This test has to come first: comparisons with NaN are false, so the checks below would let a
  // NaN vector through into the stored aim.
  if (!Finite(value)) return;
  const Vector3 unit = value.Normalized();
  if (unit.SqrMagnitude() == 0.0f) return;  // no direction: the aim stays
  if (SameVector(value, aimDirection_)) return;
  aimDirection_ = unit;
  if (SameVector(unit, Vector3::Forward())) {
    aimDirectionAngle_ = 0.0f;
  } else {
    // Rounding can push the dot product of two unit vectors slightly past 1 or -1, where acos
    // returns NaN, hence the clamp.
    const float dot = std::fmax(-1.0f, std::fmin(1.0f, Vector3::Dot(unit, Vector3::Forward())));
    const float angle = std::acos(dot) * kRadToDeg;
    // acos gives only 0 to 180 degrees, so the cross product supplies the side. For +x its y is
    // -1, giving +90; for -x it is 1, giving -90. Straight back has no side and falls to the
    // negative branch, -180.
    aimDirectionAngle_ = Vector3::Cross(unit, Vector3::Forward()).y < 0.0f ? angle : -angle;
  }
  isAimLineChange_ = true;
}

// Stores the angle unwrapped and derives the direction from it, the reverse of SetAimDirection. 90
// gives (1, 0, 0) up to rounding, and sine and cosine keep the result at unit length and level
// with the table.
void PoolActManager::SetAimDirectionAngle(float degrees) {
  if (!std::isfinite(degrees) || degrees == aimDirectionAngle_) return;
  aimDirectionAngle_ = degrees;
  const float radians = degrees * kDegToRad;
  aimDirection_ = Vector3(std::sin(radians), 0.0f, std::cos(radians));
  isAimLineChange_ = true;
}

// The value is stored before the widgets are told, because their refresh reads CueAngle() back. No
// range is applied here; MasseCtrl::OnDrag clamps before it calls.
void PoolActManager::SetCueAngle(float radians) {
  if (radians == cueAngle_) return;
  cueAngle_ = radians;
  for (const auto& widget : masseCtrl) {
    if (MasseCtrl* w = widget.Get()) w->UpdateUI();
  }
  isAimLineChange_ = true;
}

void PoolActManager::SetSidingPoint(Vector2 value) {
  if (SameVector(value, sidingPoint_)) return;
  sidingPoint_ = value;
  for (const auto& widget : sidingBall) {
    if (SidingBall* w = widget.Get()) w->UpdateUI();
  }
  isAimLineChange_ = true;
}

void PoolActManager::SetAimPowerPerc(float value) {
  if (value == aimPowerPrec_) return;
  aimPowerPrec_ = value;
  isAimLineChange_ = true;
}

// Uses the cached handle while it resolves and otherwise searches again, storing the result. The
// simulator is asked only when there are no rules, but the search by object name also runs when
// the rules have no cue ball. Callers must expect null.
PoolActManager::Ball* PoolActManager::CueBall() {
  if (Ball* cached = _cueBall.Get()) return cached;
  Ball* found = nullptr;
  if (PoolRulesBase* rules = PoolRulesBase::Instance()) {
    found = rules->CueBall();
  } else if (!PoolPhysics::PhysicsSimulator::IsNull()) {
    for (Ball* b : PoolPhysics::PhysicsSimulator::Instance()->GetBalls()) {
      if (b != nullptr && b->BallID() == 0) found = b;
    }
  }
  if (found == nullptr) {
    if (Engine::SceneObject* object = Engine::SceneObject::Find("Balls/Ball0")) found = object->GetComponent<Ball>();
  }
  _cueBall = found;
  return found;
}

bool PoolActManager::TopViewShowing() const {
  const Engine::SceneObject* top = topViewController.Get();
  return top != nullptr && top->ActiveSelf();
}

bool PoolActManager::StrikeViewShowing() const {
  const Engine::SceneObject* strike = strikeViewController.Get();
  return strike != nullptr && strike->ActiveSelf();
}

// ---- operations -------------------------------------------------------------------------

void PoolActManager::Show(const Engine::Handle<Engine::SceneObject>& object, bool shown) {
  if (Engine::SceneObject* o = object.Get()) o->SetActive(shown);
}

void PoolActManager::SetControllable(bool isControllable) {
  for (const auto& unit : controlUnits) {
    if (ControlUnit* u = unit.Get()) u->SetControllable(isControllable);
  }
}

// Without a cue ball this returns the table origin, which a caller can't tell from a ball lying
// there.
Vector3 PoolActManager::GetBallPosition() {
  Ball* cue = CueBall();
  return cue != nullptr ? Vector3(cue->Position()) : Vector3::Zero();
}

PoolActManager::AimInfo& PoolActManager::GetAimInfo(const Fix64Vec3& linearVelocity, const Fix64Vec3& angularVelocity) {
  return aimLineMgr->GetAim(linearVelocity, angularVelocity);
}

// In the strike view the debug setting decides whether a line is drawn at all; if not, the camera
// is left alone too. Otherwise the strike camera is placed again to follow the aim, and the drawer
// is only flagged.
void PoolActManager::RefreshAimLine() {
  const bool strikeView = StrikeViewShowing();
  if (strikeView && !DebugController::Instance()->ShowStrikeAimLine()) return;
  if (strikeView) CameraMovement::Instance()->ShowStrikeView();
  if (LineDrawer* drawer = lineDrawer.Get()) drawer->SetNeedDrawAimLine(true);
}

void PoolActManager::OnLateUpdate() {
  if (!isAimLineChange_) return;
  // Cleared before the refresh, so a change made while refreshing stays marked for the next frame.
  isAimLineChange_ = false;
  RefreshAimLine();
}

void PoolActManager::SetPowerZero() { SetAimPowerPerc(0.0f); }

// Opens a turn: top view showing, strike view hidden, power, spin and elevation at zero, and the
// aim on the suggested target. The current slider changes with the view, so CancelStrike and
// DragStrikeSlider act on the visible one.
void PoolActManager::StartControl(bool isControllable, bool freeBall, bool breakRound) {
  SetControllable(isControllable);
  Show(ControlUI, true);
  Show(topViewController, true);
  Show(strikeViewController, false);
  Show(strikeViewCamera, false);
  currentCueStrikeSlider = topViewCueStrikeSlider;
  if (StrikeNoise* noise = strikeNoise.Get()) noise->SetUIActive(false);
  CameraMovement::Instance()->ShowTopView();
  SetPowerZero();
  SetSidingPoint(Vector2{0.0f, 0.0f});
  SetCueAngle(0.0f);
  AutoAimBall(nullptr);
  isFreeBall = freeBall;
  isBreakRound = breakRound;
  if (Ball* cue = CueBall()) {
    PoolPhysics::HandleBallCarefully* hand = cue->GetComponent<PoolPhysics::HandleBallCarefully>();
    // The placement component is taken from the cue ball, else from the first active one in the
    // scene, else added to the ball, so the constraint below has a holder.
    if (hand == nullptr) hand = Engine::SceneManager::FindFirstActive<PoolPhysics::HandleBallCarefully>();
    if (hand == nullptr && cue->GetSceneObject() != nullptr) {
      hand = cue->GetSceneObject()->AddComponent<PoolPhysics::HandleBallCarefully>();
    }
    if (hand != nullptr) {
      const Fix64Vec3 min(-9.3f, 0.0f, -18.0f);
      // On the break the cue ball may be placed only from z = -18 to -9; otherwise z runs up to
      // 18. kCueBallResetPosition, at z = -11.776, lies inside both regions.
      const Fix64Vec3 max = breakRound ? Fix64Vec3(9.3f, 0.0f, -9.0f) : Fix64Vec3(9.3f, 0.0f, 18.0f);
      hand->SetConstraint(FixedMath::Region3::FixRegion3(min, max));
    }
  }
  Show(sidingMassePanel, false);
  if (CueDisplay3D* cue = cue3D.Get()) cue->ShowCue();
  // Comes after the region is set, so placement still follows the caller's breakRound. The forced
  // flag makes FinishStrike choose the top view over the shot view.
  if (DebugController::Instance()->IsDebugAlwaysTopView()) isBreakRound = true;
}

// Asks the current player for a hit first: the best one when ball is null, else one on that ball.
// If there are no rules, no player or no hit, it aims straight at the given ball or the nearest
// legal one.
void PoolActManager::AutoAimBall(Ball* ball) {
  Ball* cue = CueBall();
  if (PoolRulesBase* rules = PoolRulesBase::Instance()) {
    if (Rules::PoolPlayer* player = rules->CurrentPlayer()) {
      Fix64Vec3 position;
      Vector3 direction;
      Vector2 siding;
      float elevation = 0.0f;
      const bool found = ball == nullptr ? player->TryFindBestHit(position, direction, siding, elevation)
                                         : player->TryGetTargetHit(ball->BallID(), position, direction, siding, elevation);
      if (found) {
        const Vector3 cuePosition = GetBallPosition();
        // Only the direction of a suggestion is applied. One that also needs another cue ball
        // position, spin or elevation is logged, and those values stay as they are.
        if (!SameVector(Vector3(position), cuePosition) || !SameVector(siding, Vector2{0.0f, 0.0f}) || elevation != 0.0f) {
          Engine::Log::Error("[Pool] Auto aim suggests the cue ball at " + Text(Vector3(position)));
          Engine::Log::Error("[Pool] Auto aim suggests the spin point " + Text(siding));
          Engine::Log::Error("[Pool] Auto aim suggests the elevation " + std::to_string(elevation));
        }
        SetAimDirection(direction);
        return;
      }
    }
  }
  Ball* target = ball != nullptr ? ball : GetNearestBall();
  if (target == nullptr || cue == nullptr) return;
  SetAimDirection((Vector3(target->Position()) - GetBallPosition()).Normalized());
}

// Looks the id up among the balls in the rules' game; an id not found there leaves the aim
// unchanged.
void PoolActManager::AutoAimBall(int ballID) {
  PoolRulesBase* rules = PoolRulesBase::Instance();
  if (rules == nullptr) return;
  const auto& balls = rules->BallsInGame();
  for (int i = 0; i < balls.Count(); ++i) {
    if (balls[i] != nullptr && balls[i]->BallID() == ballID) {
      AutoAimBall(balls[i]);
      return;
    }
  }
}

// Distances are measured from entry 0 of the rules' list, which is therefore no candidate itself;
// the search starts at entry 1. Potted balls and illegal targets are skipped, and with none left
// the result is null. On equal distances the earlier entry wins.
PoolActManager::Ball* PoolActManager::GetNearestBall() const {
  const PoolRulesBase* rules = PoolRulesBase::Instance();
  if (rules == nullptr) return nullptr;
  const auto& balls = rules->BallsInGame();
  if (balls.Count() == 0 || balls[0] == nullptr) return nullptr;
  const Fix64Vec3 origin = balls[0]->Position();
  Ball* nearest = nullptr;
  float best = std::numeric_limits<float>::max();
  for (int i = 1; i < balls.Count(); ++i) {
    Ball* b = balls[i];
    if (b == nullptr || b->BallState() == PoolPhysics::BallState::Potted) continue;
    // The match driver's legal-target test passes every ball while no
    // driver is in the scene.
    if (!InGamePoolRulesHelper::IsCurrentBallValid(b)) continue;
    const float distance = static_cast<float>((b->Position() - origin).GetMagnitude());
    if (distance < best) {
      best = distance;
      nearest = b;
    }
  }
  return nearest;
}

// Restores the sender's state through the ordinary setters, so widgets and aim line follow as in
// local play. Without a needle object it stops there, since nothing could trigger the strike.
void PoolActManager::Strike(const Fix64Vec3& ballPosition, Vector3 aimDirection, Vector2 sidingPoint, float cueAngle,
                            float powerPerc, float timing, const Fix64PhysImpulse& impulse) {
  if (Ball* cue = CueBall()) cue->SetPosition(ballPosition);
  SetAimDirection(aimDirection);
  SetSidingPoint(sidingPoint);
  SetCueAngle(cueAngle);
  SetAimPowerPerc(powerPerc);
  StrikeNoise* noise = strikeNoise.Get();
  if (noise == nullptr) return;
  // The slider is fixed when the strike is armed, so a later change of view doesn't redirect the
  // animation. The callback holds a handle and resolves it when it fires, so it does nothing if
  // the slider no longer resolves.
  Engine::Handle<CueStrikeSlider> slider = currentCueStrikeSlider;
  noise->Arm(
      [slider](float phase, const Fix64PhysImpulse& armed) {
        if (CueStrikeSlider* s = slider.Get()) s->PlayStrikeAnimation(phase, armed);
      },
      timing, impulse);
  // The needle fires only while it swings: with it in play, switch it on
  // and show it as the power display does.
  if (strikeNoiseEnabled_) {
    noise->SetEnabled(true);
    noise->SetUIActive(true);
  }
}

// Controls and needle are switched off before the strike plays, so no further input changes the
// cue state during the wait.
void PoolActManager::Strike(float /*timing*/, const Fix64PhysImpulse& impulse) {
  SetControllable(false);
  Show(topViewController, false);
  Show(ControlUI, false);
  if (StrikeNoise* noise = strikeNoise.Get()) noise->SetEnabled(false);
  PlayStrikeAct(impulse);
}

// Hands the impulse to the current player at once with striking forbidden, then schedules
// FinishStrike, which lifts the ban. Each call must reach FinishStrike, or the player would stay
// unable to strike.
void PoolActManager::PlayStrikeAct(const Fix64PhysImpulse& impulse) {
  if (PoolRulesBase* rules = PoolRulesBase::Instance()) {
    if (Rules::PoolPlayer* player = rules->CurrentPlayer()) {
      player->SetCanStrike(false);
      player->Strike(impulse);
    }
  }
  // The callback may run after this object is gone, so it carries a handle and its own copy of the
  // impulse, not a bare this.
  Engine::Handle<PoolActManager> self(this);
  auto finish = [self, impulse] {
    if (PoolActManager* m = self.Get()) m->FinishStrike(impulse);
  };
  if (!Engine::TweenManager::HasCurrent()) {
    Engine::Log::Error("[Pool] No tween manager: the strike is finished at once.");
    finish();
    return;
  }
  Engine::Sequence sequence = Engine::TweenManager::Current().NewSequence();
  if (strikeNoiseEnabled_) sequence.AppendInterval(kStrikeAnimationWait);
  sequence.AppendCallback(finish);
}

// With rules, giving the permission back lets the player's pending strike proceed. Without them
// nobody holds the impulse, so it goes directly to the cue ball's striker, or to the first active
// one in the scene.
void PoolActManager::FinishStrike(const Fix64PhysImpulse& impulse) {
  if (StrikeNoise* noise = strikeNoise.Get()) noise->SetUIActive(false);
  PoolRulesBase* rules = PoolRulesBase::Instance();
  if (rules == nullptr) {
    Ball* cue = CueBall();
    PoolPhysics::CueStriker* striker = cue != nullptr ? cue->GetComponent<PoolPhysics::CueStriker>() : nullptr;
    if (striker == nullptr) striker = Engine::SceneManager::FindFirstActive<PoolPhysics::CueStriker>();
    if (striker != nullptr) striker->Strike(impulse);
  } else if (Rules::PoolPlayer* player = rules->CurrentPlayer()) {
    player->SetCanStrike(true);
  }
  if (isBreakRound) {
    CameraMovement::Instance()->ShowTopView();
  } else {
    // The shot camera takes its aim info before the resets below clear power, spin and elevation.
    // The shared pointer keeps that info alive during the call, and with no current line the
    // camera gets null.
    PoolPhysics::AimLines::AimLine* line = PoolPhysics::AimLines::AimLineGenerator::Instance()->CurrentAimLine();
    const std::shared_ptr<AimInfo> info = line != nullptr ? line->GetAimInfo() : nullptr;
    CameraMovement::Instance()->ShowShotView(info.get());
  }
  SetPowerZero();
  SetSidingPoint(Vector2{0.0f, 0.0f});
  SetCueAngle(0.0f);
  // The three resets above may have marked the line dirty. Without clearing the flag, the late
  // update would ask for a new line right after this one is hidden.
  isAimLineChange_ = false;
  if (LineDrawer* drawer = lineDrawer.Get()) drawer->HidePhysicsAimLine();
  Show(strikeViewController, false);
  Show(strikeViewCamera, false);
  if (CueDisplay3D* cue = cue3D.Get()) cue->HideCue();
}

void PoolActManager::SwitchControlToTopView(bool isControllable) {
  // The strike view must be hidden before RefreshAimLine, which tests whether it is showing and
  // would otherwise place the strike camera or skip the line.
  Show(strikeViewController, false);
  Show(strikeViewCamera, false);
  Show(topViewController, true);
  RefreshAimLine();
  CameraMovement::Instance()->ShowTopView();
  currentCueStrikeSlider = topViewCueStrikeSlider;
  if (isControllable) Facade()->OnShowTopView().Invoke();
}

void PoolActManager::SwitchControlToStrikeView(bool isControllable) {
  // RefreshAimLine does nothing in the strike view under this setting, so the line left from the
  // top view has to be hidden here.
  if (!DebugController::Instance()->ShowStrikeAimLine()) {
    if (LineDrawer* drawer = lineDrawer.Get()) drawer->HidePhysicsAimLine();
  }
  Show(topViewController, false);
  Show(strikeViewController, true);
  Show(strikeViewCamera, true);
  CameraMovement::Instance()->ShowStrikeView();
  currentCueStrikeSlider = strikeViewCueStrikeSlider;
  // Only a player in control raises the event; a switch made with isControllable false stays
  // silent.
  if (isControllable) Facade()->OnShowSideView().Invoke();
}

// Puts the power back to zero but keeps aim, spin and elevation, so the player can pull again with
// the same shot.
void PoolActManager::CancelStrike() {
  if (StrikeNoise* noise = strikeNoise.Get()) noise->SetUIActive(false);
  if (CueStrikeSlider* slider = currentCueStrikeSlider.Get()) slider->HideUI();
  SetPowerZero();
}

void PoolActManager::DragStrikeSlider() {
  if (CueStrikeSlider* slider = currentCueStrikeSlider.Get()) {
    slider->ShowUI();
    slider->UpdateUI();
  }
}

void PoolActManager::PickBallAct() {
  // Fixed physics is off while the ball is held; PlaceBallAct turns it on again, so the two calls
  // belong together.
  if (Ball* cue = CueBall()) cue->SetUseFixPhys(false);
  if (LineDrawer* drawer = lineDrawer.Get()) drawer->HidePhysicsAimLine();
}

void PoolActManager::MoveCueBallAct(Vector3 position) {
  // The height is dropped: the ball always moves at y = 0, whatever y the caller passes.
  if (Ball* cue = CueBall()) cue->SetPosition(Fix64Vec3(position.x, 0.0f, position.z));
}

// Moves the ball before physics resumes, and aims last because the automatic aim depends on the
// final position.
void PoolActManager::PlaceBallAct(Vector3 position) {
  MoveCueBallAct(position);
  if (Ball* cue = CueBall()) cue->SetUseFixPhys(true);
  AutoAimBall(nullptr);
}

void PoolActManager::ResetCueBall() {
  ResetPottedBall(CueBall(), Fix64Vec3(kCueBallResetPosition.x, kCueBallResetPosition.y, kCueBallResetPosition.z));
}

// Does nothing for a ball still in play, so ResetCueBall may be called without checking first. The
// refresh is immediate because a moved ball doesn't raise isAimLineChange_.
void PoolActManager::ResetPottedBall(Ball* ball, const Fix64Vec3& position) {
  if (ball == nullptr || ball->BallState() != PoolPhysics::BallState::Potted) return;
  ball->UnpotAndPutBallTo(position);
  RefreshAimLine();
}

// The button path tells listeners before it switches the panel; SetSidingMassePanelActive switches
// it without an event.
void PoolActManager::OnSetSidingMassePanelButton(bool isActive) {
  PoolControlManager* facade = Facade();
  if (isActive) {
    facade->OnShowSiding().Invoke();
  } else {
    facade->OnHideSiding().Invoke();
  }
  Show(sidingMassePanel, isActive);
}

void PoolActManager::SetSidingMassePanelActive(bool isActive) { Show(sidingMassePanel, isActive); }

void PoolActManager::SetSidingZoomActive(bool isActive) {
  for (const auto& widget : sidingBall) {
    if (SidingBall* w = widget.Get()) w->SetZoomActive(isActive);
  }
}

}  // namespace Orvane::PoolControl
