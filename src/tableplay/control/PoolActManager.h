#pragma once
// PoolActManager: the one owner of the cue state of the pool scene (aim
// direction and angle, power, elevation, spin point, the ball-in-hand and
// break-shot switches), and the executor of strikes. A scene singleton.
//
// The touch widgets and the replayed acts change the cue state only through
// the setters below; the aim line, the cue, the widgets and the cameras read
// it back.
//
// Coordinates are the table's display coordinates: the table in the x-z
// plane, y up, forward +z; a positive angle about the vertical axis turns +z
// toward +x. The aim angle is in degrees, measured from +z, positive toward
// +x, so straight back is -180; a written angle is kept as given (370 stays
// 370, its direction that of 10 degrees). The elevation is in radians, the
// power a share from 0 to 1, the spin point in units of the spin widget's
// range. Two vectors count as equal when the square of their difference's
// length is below 1e-10; a setter given the current value does nothing.
//
// The aim prediction is expensive (a mirror table is stepped), so a setter
// only marks the aim line dirty; the refresh runs once per frame (in the
// late update, after every widget and act of the frame), so several changes
// in a frame cost one redraw.
//
// The aim direction is a unit vector at all times: a zero-length or
// non-finite direction, or a non-finite angle, is refused and changes
// nothing (a component tween between opposite directions passes through
// zero; a tap on the cue ball's centre aims at nothing).
//
// Strikes. The local strike (Strike(timing, impulse)) takes the controls
// away and plays the strike: the order goes to the rules' current player at
// once with the strike permission withdrawn, and after the cue animation
// (0.8 s with the accuracy needle in play, else the next frame) the
// permission is given back and the rules apply the impulse. Without rules
// the table's cue striker strikes after the same wait. The replayed strike
// of the other player puts the cue ball where the sender had it, shows the
// sender's aim, spin, elevation and power, and arms the needle, which plays
// the strike when its phase reaches the sender's. Since the needle fires
// only while it swings, arming a strike with the needle in play switches it
// on and shows it, as the power display does.
//
// Main thread only.

#include <memory>
#include <string_view>
#include <vector>

#include "collections/InSceneSingleton.h"
#include "engine/Handle.h"
#include "engine/SceneObject.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/Ball.h"
#include "poolphysics/Fix64PhysImpulse.h"
#include "simulator/aimlines/AimInfo.h"
#include "simulator/aimlines/AimLineMgr.h"
#include "tableplay/control/ControlUnit.h"
#include "tableplay/control/CueDisplay3D.h"
#include "tableplay/control/GameSettingObject.h"
#include "tableplay/control/LineDrawer.h"
#include "tableplay/control/MasseCtrl.h"
#include "tableplay/control/SidingBall.h"

namespace Orvane::PoolControl {

class CueStrikeSlider;
class StrikeNoise;

class PoolActManager : public InSceneSingleton<PoolActManager> {
 public:
  using Ball = PoolPhysics::Ball;
  using Fix64Vec3 = FixedMath::Fix64Vec3;
  using Fix64PhysImpulse = PoolPhysics::Fix64PhysImpulse;
  using AimInfo = PoolPhysics::AimLines::AimInfo;

  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolControl.PoolActManager";
  // Where a potted cue ball comes back.
  static constexpr Engine::Vector3 kCueBallResetPosition{0.0f, 0.0f, -11.776f};
  // The wait for the cue animation before the ball moves, with the needle.
  static constexpr float kStrikeAnimationWait = 0.8f;

  PoolActManager();

  // ---- the cue state -------------------------------------------------------------
  Engine::Vector3 AimDirection() const { return aimDirection_; }
  void SetAimDirection(Engine::Vector3 value);
  float AimDirectionAngle() const { return aimDirectionAngle_; }
  void SetAimDirectionAngle(float degrees);
  float CueAngle() const { return cueAngle_; }
  void SetCueAngle(float radians);
  Engine::Vector2 SidingPoint() const { return sidingPoint_; }
  void SetSidingPoint(Engine::Vector2 value);
  float AimPowerPerc() const { return aimPowerPrec_; }
  void SetAimPowerPerc(float value);
  bool IsFreeBall() const { return isFreeBall; }
  bool IsBreakRound() const { return isBreakRound; }
  bool StrikeNoiseEnabled() const { return strikeNoiseEnabled_; }
  void SetStrikeNoiseEnabled(bool value) { strikeNoiseEnabled_ = value; }
  bool IsAimLineChange() const { return isAimLineChange_; }
  void SetIsAimLineChange(bool value) { isAimLineChange_ = value; }
  // The cue ball: the set one, else the rules' cue ball, else the ball with
  // id 0 of the table simulator, else the object "Ball0" under "Balls".
  Ball* CueBall();
  bool TopViewShowing() const;
  bool StrikeViewShowing() const;

  // ---- operations ----------------------------------------------------------------
  void SetControllable(bool isControllable);
  Engine::Vector3 GetBallPosition();
  AimInfo& GetAimInfo(const Fix64Vec3& linearVelocity, const Fix64Vec3& angularVelocity);
  void StartControl(bool isControllable, bool isFreeBall, bool isBreakRound);
  // Aims at ball, or with none at the best target.
  void AutoAimBall(Ball* ball = nullptr);
  void AutoAimBall(int ballID);
  Ball* GetNearestBall() const;
  // The replayed strike.
  void Strike(const Fix64Vec3& ballPosition, Engine::Vector3 aimDirection, Engine::Vector2 sidingPoint, float cueAngle,
              float powerPerc, float timing, const Fix64PhysImpulse& impulse);
  // The strike on this device.
  void Strike(float timing, const Fix64PhysImpulse& impulse);
  void PlayStrikeAct(const Fix64PhysImpulse& impulse);
  void SwitchControlToTopView(bool isControllable);
  void SwitchControlToStrikeView(bool isControllable);
  void CancelStrike();
  void DragStrikeSlider();
  void PickBallAct();
  void MoveCueBallAct(Engine::Vector3 position);
  void PlaceBallAct(Engine::Vector3 position);
  void ResetCueBall();
  void ResetPottedBall(Ball* ball, const Fix64Vec3& position);
  void OnSetSidingMassePanelButton(bool isActive);
  void SetSidingMassePanelActive(bool isActive);
  void SetSidingZoomActive(bool isActive);
  // The aim-line and camera refresh, at once.
  void RefreshAimLine();

  // ---- scene references ---------------------------------------------------------
  GameSettingObject GameSetting;
  std::vector<Engine::Handle<ControlUnit>> controlUnits;
  Engine::Handle<Ball> _cueBall;
  Engine::Handle<LineDrawer> lineDrawer;
  Engine::Handle<StrikeNoise> strikeNoise;
  std::vector<Engine::Handle<MasseCtrl>> masseCtrl;
  std::vector<Engine::Handle<SidingBall>> sidingBall;
  Engine::Handle<Engine::SceneObject> topViewController;
  Engine::Handle<Engine::SceneObject> strikeViewController;
  Engine::Handle<Engine::SceneObject> strikeViewCamera;
  Engine::Handle<Engine::SceneObject> sidingMassePanel;
  Engine::Handle<CueDisplay3D> cue3D;
  Engine::Handle<Engine::SceneObject> ControlUI;
  Engine::Handle<CueStrikeSlider> currentCueStrikeSlider;
  Engine::Handle<CueStrikeSlider> topViewCueStrikeSlider;
  Engine::Handle<CueStrikeSlider> strikeViewCueStrikeSlider;

 protected:
  void OnCreate() override;
  void OnLateUpdate() override;

 private:
  static void Show(const Engine::Handle<Engine::SceneObject>& object, bool shown);
  void FinishStrike(const Fix64PhysImpulse& impulse);
  void SetPowerZero();

  Engine::Vector3 aimDirection_{0.0f, 0.0f, 1.0f};
  float aimDirectionAngle_ = 0.0f;
  float aimPowerPrec_ = 0.0f;
  float cueAngle_ = 0.0f;
  Engine::Vector2 sidingPoint_{0.0f, 0.0f};
  bool isFreeBall = true;
  bool isBreakRound = true;
  bool strikeNoiseEnabled_ = true;
  bool isAimLineChange_ = true;
  std::unique_ptr<PoolPhysics::AimLines::AimLineMgr> aimLineMgr;
};

}  // namespace Orvane::PoolControl
