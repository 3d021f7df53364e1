/*
 * Wires the pause menu's buttons and shows or hides the menu by switching its own scene object,
 * whose active flag is the only open state kept.
 */
#include "tableplay/hud/InGameUIPauseMenu.h"

#include "engine/SceneObject.h"
#include "tableplay/hud/InGameUIManager.h"

namespace Orvane::PoolControl {

void InGameUIPauseMenu::Setup() {
  auto hook = [this](Engine::Button* button, auto action) {
    if (button == nullptr) return;
    // Dropping the old listener first keeps a repeated Setup from stacking handlers on one button.
    button->OnClick().Remove(this);
    button->OnClick().Add(this, action);
  };
  hook(btnBG, [this] { Close(); });
  hook(btnContinues, [this] { Close(); });
  hook(btnSetting, [] {});
  hook(btnLeave, [this] {
    if (gameUIManager != nullptr) gameUIManager->OnClickBtnBack(true);
  });
}

void InGameUIPauseMenu::Open() { GetSceneObject()->SetActive(true); }

void InGameUIPauseMenu::Close() { GetSceneObject()->SetActive(false); }

bool InGameUIPauseMenu::IsOpen() const { return GetSceneObject()->ActiveSelf(); }

}  // namespace Orvane::PoolControl
