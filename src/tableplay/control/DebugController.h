#pragma once
// DebugController: the developer switches that the cue state, the spin
// widget and the aim-line drawing read during every match, and the
// operations of the developer panel. A scene singleton made on first use; a
// scene without a developer panel gets one with the normal values: the aim
// line stays in the strike view and the spin widget takes drags, nothing is
// forced to the top view and hiding the aim line works. The two toggles are
// the only writers of the switches in the game.
//
// The panel's operations take no arguments: the time-scale steps (over the
// twelve entries of timescaleList, stopping at both ends; the index starts
// at the entry 1), turn starts through the control facade, single control
// inputs with values drawn from Engine::Random (float ranges include both
// ends), two scripted input sequences, a strike from the present cue state
// and the shot search's best aim. No game screen calls them; the game
// program binds them to buttons.
//
// A scripted sequence calls its operations in one go, so the facade queues
// every act at once and the act player plays them one a frame as their
// durations say; its closing strike carries the cue state and the impulse
// read when the sequence was started. The time scale is the platform's and
// stays applied after the scene ends.

#include <array>
#include <string_view>

#include "collections/InSceneSingleton.h"
#include "engine/Handle.h"
#include "engine/ui/Text.h"

namespace Orvane::PoolControl {

class DebugController : public InSceneSingleton<DebugController> {
 public:
  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolControl.DebugController";
  static constexpr std::array<float, 12> timescaleList{0.05f, 0.1f, 0.2f, 0.3f, 0.5f, 1.0f,
                                                       1.5f,  2.0f, 3.0f, 4.0f, 5.0f, 10.0f};
  static constexpr int kDefaultTimeScaleIdx = 5;
  // The cue-ball positions the random moves draw from.
  static constexpr float kMoveRangeX = 9.3f;
  static constexpr float kMoveRangeZ = 17.5f;

  // Hiding the physics aim line does nothing while set.
  bool IsDebugDontHideAimLine() const { return isDebugDontHideAimLine_; }
  void SetIsDebugDontHideAimLine(bool value) { isDebugDontHideAimLine_ = value; }
  // Every controlled turn is handled as a break shot (top view) while set.
  bool IsDebugAlwaysTopView() const { return isDebugAlwaysTopView_; }
  void SetIsDebugAlwaysTopView(bool value) { isDebugAlwaysTopView_ = value; }
  // The spin widget shows its marker and takes drags while set.
  bool IsSidingEnable() const { return isSidingEnable_; }
  void SetIsSidingEnable(bool value) { isSidingEnable_ = value; }
  // The aim line stays in the strike view while set; when off, entering the
  // strike view hides it and its refresh is skipped there.
  bool ShowStrikeAimLine() const { return showStrikeAimLine_; }
  void SetShowStrikeAimLine(bool value) { showStrikeAimLine_ = value; }

  int TimeScaleIdx() const { return timeScaleIdx; }
  // The panel's label: "TimeScale\n" and the scale with two decimals.
  Engine::Handle<Engine::Text> timeScaleText;

  // ---- time scale ------------------------------------------------------------------
  void debugTimeScaleIncrease();
  void debugTimeScaleDecrease();
  void debugTimeScaleReset();

  // ---- the panel's two toggles -----------------------------------------------------
  void debugDontHideAimLine() { isDebugDontHideAimLine_ = !isDebugDontHideAimLine_; }
  void debugAlwaysTopView() { isDebugAlwaysTopView_ = !isDebugAlwaysTopView_; }

  // ---- turn starts (A: this side, B: the other side) -----------------------------
  void debugTurnBeginA();
  void debugTurnBeginBreakA();
  void debugTurnBeginFreeBallA();
  void debugTurnBeginB();
  void debugTurnBeginBreakB();
  void debugTurnBeginFreeBallB();

  // ---- single control inputs -------------------------------------------------------
  void debugShowTopView();
  void debugShowSideView();
  void debugShowSiding();
  void debugHideSiding();
  void debugSetSiding();
  void debugSetSidingEnd();
  void debugSetCueAngle();
  void debugSetCueAngleEnd();
  void debugRotateCue();
  void debugRotateCueEnd();
  void debugDragPower();
  void debugPickCueBall();
  void debugMoveCueBall();
  void debugPlaceCueBall();
  void debugCancelStrike();
  void debugCanControl();
  void debugCantControl();

  // ---- strikes and sequences -------------------------------------------------------
  void debugStrikeCueBall();
  void debugSimulateStrikeViewAI();
  void debugSimulateTopViewAI();
  // Aims at the shot search's best shot; only with 8-ball rules whose
  // current player is an 8-ball player.
  void GetBestBall();

 private:
  void ApplyTimeScale();
  void OpenScriptedTurn();

  bool isDebugDontHideAimLine_ = false;
  bool isDebugAlwaysTopView_ = false;
  bool isSidingEnable_ = true;
  bool showStrikeAimLine_ = true;
  int timeScaleIdx = kDefaultTimeScaleIdx;
};

}  // namespace Orvane::PoolControl
