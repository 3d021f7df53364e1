/*
 * Moves a content element under the pointer and clamps it against a viewport. A press records the
 * pointer and the content's anchored position; each drag event works out a target from those two
 * and passes it to SetContentPosition, which does the clamping.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void ScrollRect::OnCreate() { RectTransform::Of(*GetSceneObject()); }

void ScrollRect::SetContentPosition(Vector2 position) {
  RectTransform* content = content_.Get();
  RectTransform* viewport = viewport_.Get();
  if (content == nullptr) return;
  // The wanted position is applied first so that the GetRect calls below can lay it out and the
  // overshoot can be measured from the real local position.
  content->SetAnchoredPosition(position);
  if (viewport == nullptr) return;
  // The content's rectangle in the viewport's space, against the viewport's.
  const Rect view = viewport->GetRect();
  const Rect own = content->GetRect();
  const Vector3 at = content->GetTransform()->LocalPosition();
  const Rect c{at.x + own.x, at.y + own.y, own.width, own.height};
  Vector2 shift;
  if (c.width > view.width) {
    // With a view from 0 to 100 and content from 20 to 320, the left gap gives a shift of -20.
    if (c.XMin() > view.XMin()) shift.x = view.XMin() - c.XMin();
    if (c.XMax() < view.XMax()) shift.x = view.XMax() - c.XMax();
  } else {
    shift.x = view.XMin() - c.XMin();
  }
  if (c.height > view.height) {
    if (c.YMax() < view.YMax()) shift.y = view.YMax() - c.YMax();
    if (c.YMin() > view.YMin()) shift.y = view.YMin() - c.YMin();
  } else {
    shift.y = view.YMax() - c.YMax();
  }
  content->SetAnchoredPosition(position + shift);
}

void ScrollRect::OnPointerDown(const PointerEventData& e) {
  if (RectTransform* content = content_.Get()) startPosition_ = content->AnchoredPosition();
  pressPoint_ = e.position;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  RectTransform* content = content_.Get();
  if (content == nullptr) return;
  // Screen pixels to the content's units: through the parent's transform.
  const Transform* parent = content->GetTransform()->Parent();
  Vector3 moved{e.position.x - pressPoint_.x, e.position.y - pressPoint_.y, 0.0f};
  if (parent != nullptr) {
    // Subtracting two converted points cancels the parent's translation and leaves its rotation
    // and scale.
    moved = parent->InverseTransformPoint({e.position.x, e.position.y, 0.0f}) - parent->InverseTransformPoint({pressPoint_.x, pressPoint_.y, 0.0f});
  }
  // Measuring from the press rather than the last event keeps clamped drags from accumulating
  // error.
  const Vector2 target{horizontal_ ? startPosition_.x + moved.x : startPosition_.x, vertical_ ? startPosition_.y + moved.y : startPosition_.y};
  SetContentPosition(target);
}

}  // namespace Engine
