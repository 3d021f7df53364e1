/*
 * Stretches its element over the parent and passes on each press and release position.
 */
#include "engine/ui/PointerSurface.h"

#include "engine/SceneObject.h"
#include "engine/ui/PointerTarget.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void PointerSurface::OnCreate() {
  RectTransform::Of(*GetSceneObject())->Stretch();
  if (GetComponent<PointerTarget>() == nullptr) GetSceneObject()->AddComponent<PointerTarget>();
}

void PointerSurface::OnPointerDown(const PointerEventData& e) {
  // Stored before the event is raised, so a listener reading LastPress gets this press.
  lastPress_ = e.position;
  onPress_.Invoke(e.position);
}

void PointerSurface::OnPointerUp(const PointerEventData& e) {
  lastRelease_ = e.position;
  onRelease_.Invoke(e.position);
}

}  // namespace Engine
