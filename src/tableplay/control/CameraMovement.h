#pragma once
// CameraMovement: the scene's table cameras: the top view, the strike view
// behind the cue ball and the shot view that follows a shot toward its
// pocket. A scene singleton. For now a stand-in that keeps which view the
// cue state asked for; the shot view keeps whether it was given an aim
// prediction.

#include <string_view>

#include "collections/InSceneSingleton.h"
#include "simulator/aimlines/AimInfo.h"
#include "tableplay/control/CallRecord.h"

class CameraMovement : public InSceneSingleton<CameraMovement> {
 public:
  static constexpr std::string_view FULL_TYPE_NAME = "CameraMovement";

  void ShowTopView() { record.Note("ShowTopView"); }
  void ShowStrikeView() { record.Note("ShowStrikeView"); }
  void ShowShotView(const Orvane::PoolPhysics::AimLines::AimInfo* aimInfo) {
    record.Note(aimInfo != nullptr ? "ShowShotView" : "ShowShotView(none)");
  }

  Orvane::PoolControl::CallRecord record;
};
