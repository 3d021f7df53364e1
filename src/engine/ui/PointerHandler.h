#pragma once
// PointerHandler: base of the components that take pointer events on a
// canvas element. The event system gives each event to the handler found
// from the element under the pointer upward; after a press, drag, drag end
// and release go to the pressed handler wherever the pointer is, and a
// click follows a release over the pressed handler's element. A handler
// that does not take the pointer now (a non-interactable button) is passed
// over for one above it.
//
// A handler that does not take drags (TakesDrag false) hands a drag to the
// nearest handler above it that does (a scroll view around its buttons);
// the press then ends in no click.

#include "engine/Component.h"
#include "engine/render/Input.h"

namespace Engine {

class PointerHandler : public Component {
 public:
  virtual bool TakesPointer() const { return true; }
  virtual bool TakesDrag() const { return false; }

  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
};

}  // namespace Engine
