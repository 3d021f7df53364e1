#pragma once
// InGameUIPauseMenu: the HUD's pause menu. The background and "continue"
// close it, "setting" does nothing yet, "leave" leaves the match through the
// HUD (OnClickBtnBack(true)).

#include <string_view>

#include "engine/Component.h"
#include "engine/ui/Button.h"

namespace Orvane::PoolControl {

class InGameUIManager;

class InGameUIPauseMenu : public Engine::Component {
 public:
  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolControl.InGameUIPauseMenu";

  // Scene data.
  InGameUIManager* gameUIManager = nullptr;
  Engine::Button* btnBG = nullptr;
  Engine::Button* btnContinues = nullptr;
  Engine::Button* btnSetting = nullptr;
  Engine::Button* btnLeave = nullptr;

  // Hooks the buttons up; once, after they are set.
  void Setup();
  void Open();
  void Close();
  bool IsOpen() const;
};

}  // namespace Orvane::PoolControl
