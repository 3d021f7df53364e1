/*
 * Draws a window whose buttons call operations of the DebugController. One static table pairs each
 * label with a member function pointer; OnUpdate flips the shown flag on a key press, and OnGui
 * draws only while that flag is set and a controller exists. The time scale and switches are read
 * again at each drawing, so the text follows changes made elsewhere.
 */
#include "tableplay/game/DebugPanel.h"

#include <imgui.h>

#include <string>

#include "engine/Time.h"
#include "engine/ui/NumberFormat.h"

namespace Orvane::PoolControl {

const std::vector<DebugPanel::Button>& DebugPanel::Buttons() {
  using D = DebugController;
  // Built at the first call and kept. A new button needs only a row here, as long as its operation
  // takes no arguments and returns void.
  static const std::vector<Button> buttons = {
      {"TimeScale +", &D::debugTimeScaleIncrease},
      {"TimeScale -", &D::debugTimeScaleDecrease},
      {"TimeScale 1", &D::debugTimeScaleReset},
      {"Don't hide aim line", &D::debugDontHideAimLine},
      {"Always top view", &D::debugAlwaysTopView},
      {"Turn A", &D::debugTurnBeginA},
      {"Break A", &D::debugTurnBeginBreakA},
      {"Free ball A", &D::debugTurnBeginFreeBallA},
      {"Turn B", &D::debugTurnBeginB},
      {"Break B", &D::debugTurnBeginBreakB},
      {"Free ball B", &D::debugTurnBeginFreeBallB},
      {"Top view", &D::debugShowTopView},
      {"Side view", &D::debugShowSideView},
      {"Show siding", &D::debugShowSiding},
      {"Hide siding", &D::debugHideSiding},
      {"Set siding", &D::debugSetSiding},
      {"Set siding end", &D::debugSetSidingEnd},
      {"Set cue angle", &D::debugSetCueAngle},
      {"Set cue angle end", &D::debugSetCueAngleEnd},
      {"Rotate cue", &D::debugRotateCue},
      {"Rotate cue end", &D::debugRotateCueEnd},
      {"Drag power", &D::debugDragPower},
      {"Pick cue ball", &D::debugPickCueBall},
      {"Move cue ball", &D::debugMoveCueBall},
      {"Place cue ball", &D::debugPlaceCueBall},
      {"Cancel strike", &D::debugCancelStrike},
      {"Can control", &D::debugCanControl},
      {"Can't control", &D::debugCantControl},
      {"Strike cue ball", &D::debugStrikeCueBall},
      {"Simulate strike view", &D::debugSimulateStrikeViewAI},
      {"Simulate top view", &D::debugSimulateTopViewAI},
      {"Best ball", &D::GetBestBall},
  };
  return buttons;
}

void DebugPanel::OnUpdate() {
  if (Engine::Input::GetKeyDown(SHOW_KEY)) shown_ = !shown_;
}

void DebugPanel::OnGui() {
  if (!shown_) return;
  DebugController* debug = DebugController::Instance();
  // Both early returns come before ImGui::Begin, which must be matched by End.
  if (debug == nullptr) return;
  // FirstUseEver applies only while ImGui has no stored placement for the window, so a window the
  // user moved stays there.
  ImGui::SetNextWindowPos(ImVec2(10.0f, 180.0f), ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(260.0f, 600.0f), ImGuiCond_FirstUseEver);
  ImGui::Begin("Table");
  const std::string scale = "TimeScale " + Engine::NumberFormat::Format(Engine::Time::TimeScale(), "N2");
  ImGui::TextUnformatted(scale.c_str());
  ImGui::Text("Don't hide aim line: %s", debug->IsDebugDontHideAimLine() ? "on" : "off");
  ImGui::Text("Always top view: %s", debug->IsDebugAlwaysTopView() ? "on" : "off");
  for (const Button& button : Buttons()) {
    // ImGui wants a zero-terminated string, which a string_view does not promise. ImGui also
    // derives the button's identity from the label, so labels must differ.
    const std::string label(button.label);
    if (ImGui::Button(label.c_str(), ImVec2(-1.0f, 0.0f))) (debug->*button.operation)();
  }
  ImGui::End();
}

}  // namespace Orvane::PoolControl
