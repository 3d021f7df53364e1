#pragma once
// Button: calls its click listeners on a click (a press and a release over
// it) while interactable, and while no canvas group above says otherwise. A
// button that is not interactable takes no pointer: the event system passes
// it over for a handler above it, and what lies beneath it stays covered.

#include "engine/Event.h"
#include "engine/ui/PointerHandler.h"

namespace Engine {

class Button : public PointerHandler {
 public:
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  // Interactable, and every canvas group above lets it be.
  bool TakesPointer() const override;
  bool IsPressed() const { return pressed_; }
  Event<>& OnClick() { return onClick_; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;

 protected:
  void OnCreate() override;

 private:
  bool interactable_ = true;
  bool pressed_ = false;
  Event<> onClick_;
};

}  // namespace Engine
