/*
 * Turns Input's pointer events into calls on one handler per gesture. OnDown picks the handler and
 * stores it in the shared state; the drag, release and click functions work from that state
 * instead of searching for a new receiver. OnUp leaves the pressed handler in place because
 * OnClick still needs it, and OnClick clears the state. The canvases' enable and disable calls
 * decide when the listeners are registered.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <vector>

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/render/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerHandler.h"

namespace Engine {

namespace {

struct RoutingState {
  int canvases = 0;
  Handle<PointerHandler> pressed;
  Handle<PointerHandler> dragging;
  bool handedOn = false;
  std::vector<Canvas*> order;
};

RoutingState& S() {
  static RoutingState s;
  return s;
}

PointerHandler* HandlerFrom(SceneObject* element) {
  if (element == nullptr) return nullptr;
  for (Transform* t = &element->GetTransform(); t != nullptr; t = t->Parent()) {
    for (PointerHandler* h : t->GetSceneObject().GetComponents<PointerHandler>()) {
      if (h->IsActiveAndEnabled() && h->TakesPointer()) return h;
    }
    // Checked after the object's handlers, so those on the canvas's own object still get their
    // turn.
    if (t->GetSceneObject().GetComponent<Canvas>() != nullptr) break;
  }
  return nullptr;
}

PointerHandler* DragTaker(PointerHandler* pressed) {
  if (pressed == nullptr || pressed->TakesDrag()) return pressed;
  // The search starts at the parent: other handlers beside the pressed one are not asked.
  for (Transform* t = pressed->GetTransform()->Parent(); t != nullptr; t = t->Parent()) {
    for (PointerHandler* h : t->GetSceneObject().GetComponents<PointerHandler>()) {
      if (h->IsActiveAndEnabled() && h->TakesDrag()) return h;
    }
    if (t->GetSceneObject().GetComponent<Canvas>() != nullptr) break;
  }
  return nullptr;
}

void OnDown(const PointerEventData& e) {
  RoutingState& s = S();
  s.handedOn = false;
  s.dragging.Reset();
  PointerHandler* h = EventSystem::HandlerAt(e.position);
  s.pressed = h;
  if (h != nullptr) h->OnPointerDown(e);
}

void OnDrag(const PointerEventData& e) {
  RoutingState& s = S();
  // The taker is settled once per gesture; while none is found, each drag event searches again.
  if (!s.dragging) {
    PointerHandler* taker = DragTaker(s.pressed.Get());
    if (taker == nullptr) return;
    s.handedOn = taker != s.pressed.Get();
    if (s.handedOn) {
      // The handler that takes the drag sees the press first.
      PointerEventData start = e;
      // The press position, not the current one, lets the taker count the movement made before the
      // drag reached it.
      start.position = e.pressPosition;
      taker->OnPointerDown(start);
    }
    s.dragging = taker;
  }
  if (PointerHandler* d = s.dragging.Get()) d->OnDrag(e);
}

void OnEndDrag(const PointerEventData& e) {
  if (PointerHandler* d = S().dragging.Get()) d->OnEndDrag(e);
}

void OnUp(const PointerEventData& e) {
  RoutingState& s = S();
  if (PointerHandler* p = s.pressed.Get()) p->OnPointerUp(e);
  // A taker that was handed the drag got its own press, so it gets a release too. Without the
  // handedOn test, a handler that was both pressed and dragged would hear the release twice.
  if (PointerHandler* d = s.dragging.Get(); d != nullptr && s.handedOn) d->OnPointerUp(e);
}

void OnClick(const PointerEventData& e) {
  RoutingState& s = S();
  PointerHandler* p = s.pressed.Get();
  if (p != nullptr && !s.handedOn && EventSystem::HandlerAt(e.position) == p) p->OnPointerClick(e);
  s.pressed.Reset();
  s.dragging.Reset();
  s.handedOn = false;
}

// Only its address counts, as the key under which the listeners are added and removed.
const char kOwner = 0;

}  // namespace

SceneObject* EventSystem::ElementAt(Vector2 point) {
  RoutingState& s = S();
  // Sorted in a copy, so the enable order of Canvas::Active() stays intact.
  s.order.assign(Canvas::Active().begin(), Canvas::Active().end());
  std::stable_sort(s.order.begin(), s.order.end(), [](const Canvas* a, const Canvas* b) { return a->SortingOrder() > b->SortingOrder(); });
  for (Canvas* c : s.order) {
    if (SceneObject* hit = c->Raycast(point)) return hit;
  }
  return nullptr;
}

PointerHandler* EventSystem::HandlerAt(Vector2 point) { return HandlerFrom(ElementAt(point)); }

PointerHandler* EventSystem::Pressed() { return S().pressed.Get(); }

void EventSystem::CanvasEnabled() {
  // Only the step from 0 to 1 registers; a second canvas would otherwise double each event.
  if (S().canvases++ > 0) return;
  Input::EventOnPointerDown().Add(&kOwner, &OnDown);
  Input::EventOnDrag().Add(&kOwner, &OnDrag);
  Input::EventOnEndDrag().Add(&kOwner, &OnEndDrag);
  Input::EventOnPointerUp().Add(&kOwner, &OnUp);
  Input::EventOnPointerClick().Add(&kOwner, &OnClick);
}

void EventSystem::CanvasDisabled() {
  RoutingState& s = S();
  if (--s.canvases > 0) return;
  // Left at -1 by an unmatched call, the count would let the next two enables both register.
  s.canvases = 0;
  Input::EventOnPointerDown().Remove(&kOwner);
  Input::EventOnDrag().Remove(&kOwner);
  Input::EventOnEndDrag().Remove(&kOwner);
  Input::EventOnPointerUp().Remove(&kOwner);
  Input::EventOnPointerClick().Remove(&kOwner);
  s.pressed.Reset();
  s.dragging.Reset();
}

}  // namespace Engine
