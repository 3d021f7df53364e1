#pragma once
// PlaceLocal: puts a widget's part at a point of its parent's frame. A canvas
// element is laid out from its anchored position (the layout writes its
// local position), so the point goes there; any other object takes it as
// its local x and y, its z kept. Nothing happens for no object.

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/Vector2.h"
#include "engine/ui/RectTransform.h"

namespace Orvane::PoolControl {

inline void PlaceLocal(Engine::SceneObject* object, Engine::Vector2 point) {
  if (object == nullptr) return;
  if (Engine::RectTransform* rect = object->GetComponent<Engine::RectTransform>()) {
    rect->SetAnchoredPosition(point);
    return;
  }
  Engine::Transform& t = object->GetTransform();
  t.SetLocalPosition({point.x, point.y, t.LocalPosition().z});
}

}  // namespace Orvane::PoolControl
