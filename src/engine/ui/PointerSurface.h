#pragma once
// PointerSurface: a full-screen element that reports where the pointer
// goes down and comes up, in screen pixels (the table's aiming surface).
// It fills its parent and takes the pointer.

#include "engine/Event.h"
#include "engine/Vector2.h"
#include "engine/ui/PointerHandler.h"

namespace Engine {

class PointerSurface : public PointerHandler {
 public:
  Event<Vector2>& OnPress() { return onPress_; }
  Event<Vector2>& OnRelease() { return onRelease_; }
  Vector2 LastPress() const { return lastPress_; }
  Vector2 LastRelease() const { return lastRelease_; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

 protected:
  void OnCreate() override;

 private:
  Event<Vector2> onPress_, onRelease_;
  Vector2 lastPress_, lastRelease_;
};

}  // namespace Engine
