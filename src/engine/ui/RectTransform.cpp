/*
 * Turns anchors, pivot, size delta and offset into a size and a local position, and answers
 * geometry queries about the result. The setters store inputs alone; LayOut is what writes size_
 * and moves the transform. GetRect, GetWorldCorners and ContainsWorldPoint first ask the canvas
 * above for a layout, then hand over to the LaidOut variants, which read the layout as it stands
 * and start no other.
 */
#include "engine/ui/RectTransform.h"

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/Canvas.h"

namespace Engine {

void RectTransform::Stretch() {
  anchorMin_ = Vector2::Zero();
  anchorMax_ = Vector2::One();
  sizeDelta_ = Vector2::Zero();
  anchoredPosition_ = Vector2::Zero();
}

// With p.x = -100, p.width = 200, anchors 0 and 1, sizeDelta -20 and a centred pivot, lo is -100,
// hi is 100, the width becomes 180 and the pivot lands at 0.
void RectTransform::LayOut(const Rect& p) {
  const Vector2 lo{p.x + anchorMin_.x * p.width, p.y + anchorMin_.y * p.height};
  const Vector2 hi{p.x + anchorMax_.x * p.width, p.y + anchorMax_.y * p.height};
  const Vector2 area = hi - lo;
  size_ = area + sizeDelta_;
  const Vector2 at{lo.x + area.x * pivot_.x + anchoredPosition_.x, lo.y + area.y * pivot_.y + anchoredPosition_.y};
  Transform* t = GetTransform();
  if (t != nullptr) t->SetLocalPosition({at.x, at.y, t->LocalPosition().z});
}

void RectTransform::EnsureLaidOut() const {
  if (Canvas* canvas = GetCanvas()) canvas->UpdateLayout();
}

Rect RectTransform::GetRect() {
  EnsureLaidOut();
  return LaidOutRect();
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) {
  EnsureLaidOut();
  LaidOutWorldCorners(corners);
}

void RectTransform::LaidOutWorldCorners(Vector3 corners[4]) const {
  const Rect r = LaidOutRect();
  const Vector3 local[4] = {{r.XMin(), r.YMin(), 0.0f}, {r.XMin(), r.YMax(), 0.0f}, {r.XMax(), r.YMax(), 0.0f}, {r.XMax(), r.YMin(), 0.0f}};
  const Transform* t = GetTransform();
  for (int i = 0; i < 4; ++i) corners[i] = t != nullptr ? t->TransformPoint(local[i]) : local[i];
}

bool RectTransform::ContainsWorldPoint(Vector2 point) {
  EnsureLaidOut();
  return LaidOutContains(point);
}

bool RectTransform::LaidOutContains(Vector2 point) const {
  const Transform* t = GetTransform();
  if (t == nullptr) return false;
  // Undoing the rotation and scale here lets a plain axis-aligned comparison serve a turned
  // element. Points on the edges count as inside.
  const Vector3 local = t->InverseTransformPoint({point.x, point.y, t->Position().z});
  const Rect r = LaidOutRect();
  return local.x >= r.XMin() && local.x <= r.XMax() && local.y >= r.YMin() && local.y <= r.YMax();
}

Canvas* RectTransform::GetCanvas() const {
  // The walk starts at the element's own object, so the nearest canvas wins.
  for (const Transform* t = GetTransform(); t != nullptr; t = t->Parent()) {
    if (Canvas* c = t->GetSceneObject().GetComponent<Canvas>()) return c;
  }
  return nullptr;
}

RectTransform* RectTransform::Of(SceneObject& object) {
  if (RectTransform* r = object.GetComponent<RectTransform>()) return r;
  return object.AddComponent<RectTransform>();
}

}  // namespace Engine
