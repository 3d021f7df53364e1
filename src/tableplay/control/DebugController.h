#pragma once
// DebugController: the developer switches that the cue state, the spin
// widget and the aim-line drawing read during every match. A scene singleton
// made on first use; a scene without a developer panel gets one with the
// normal values: the aim line stays in the strike view and the spin widget
// takes drags, nothing is forced to the top view and hiding the aim line
// works.

#include <string_view>

#include "collections/InSceneSingleton.h"

namespace Orvane::PoolControl {

class DebugController : public InSceneSingleton<DebugController> {
 public:
  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolControl.DebugController";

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

  // The panel's two toggles.
  void debugDontHideAimLine() { isDebugDontHideAimLine_ = !isDebugDontHideAimLine_; }
  void debugAlwaysTopView() { isDebugAlwaysTopView_ = !isDebugAlwaysTopView_; }

 private:
  bool isDebugDontHideAimLine_ = false;
  bool isDebugAlwaysTopView_ = false;
  bool isSidingEnable_ = true;
  bool showStrikeAimLine_ = true;
};

}  // namespace Orvane::PoolControl
