#pragma once
// DebugPanel: the developer panel of the game program, a window of
// buttons on the immediate-mode overlay, one per operation of the scene's
// DebugController, with the time scale and the two toggled switches shown
// above them. Hidden until the key SHOW_KEY (the back-quote key) is pressed;
// the key hides it again.

#include <string_view>
#include <vector>

#include "engine/render/Input.h"
#include "engine/ui/ImmediateGui.h"
#include "tableplay/control/DebugController.h"

namespace Orvane::PoolControl {

class DebugPanel : public Engine::ImmediateGui {
 public:
  static constexpr Engine::KeyCode SHOW_KEY = static_cast<Engine::KeyCode>('`');

  struct Button {
    std::string_view label;
    void (DebugController::*operation)();
  };
  // The buttons in the panel's order.
  static const std::vector<Button>& Buttons();

  bool Shown() const { return shown_; }
  void SetShown(bool shown) { shown_ = shown; }
  void OnGui() override;

 protected:
  void OnUpdate() override;

 private:
  bool shown_ = false;
};

}  // namespace Orvane::PoolControl
