/*
 * Carries the controllable switch through to the widget's display, which SetIsControllable leaves
 * untouched; a missing fading group or element is skipped.
 */
#include "tableplay/control/ControlUnit.h"

#include "engine/ui/CanvasGroup.h"

namespace Orvane::PoolControl {

void ControlUnit::SetControllable(bool isControllable) {
  isControllable_ = isControllable;
  if (auto* group = GetComponent<Engine::CanvasGroup>()) group->SetAlpha(isControllable ? 1.0f : 0.3f);
  for (const auto& element : controlElements) {
    if (Engine::SceneObject* object = element.Get()) object->SetActive(isControllable);
  }
}

}  // namespace Orvane::PoolControl
