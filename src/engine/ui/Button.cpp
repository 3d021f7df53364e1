/*
 * Guards clicks by the button's own flag and by the enabled canvas groups on its object and its
 * ancestors, asked anew at each click; the pressed state follows the pointer regardless of both.
 */
#include "engine/ui/Button.h"

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void Button::OnCreate() { RectTransform::Of(*GetSceneObject()); }

bool Button::TakesPointer() const {
  if (!interactable_) return false;
  for (const Transform* t = GetTransform(); t != nullptr; t = t->Parent()) {
    const CanvasGroup* g = t->GetSceneObject().GetComponent<CanvasGroup>();
    // A disabled group is passed over, and one blocking group is enough to refuse.
    if (g != nullptr && g->Enabled() && !g->Interactable()) return false;
  }
  return true;
}

void Button::OnPointerDown(const PointerEventData&) { pressed_ = true; }
void Button::OnPointerUp(const PointerEventData&) { pressed_ = false; }

void Button::OnPointerClick(const PointerEventData&) {
  if (TakesPointer()) onClick_.Invoke();
}

}  // namespace Engine
