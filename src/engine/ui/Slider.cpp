/*
 * Keeps a value within a range and mirrors it into the anchors of the fill and handle. Pointer
 * presses and drags become a fraction of the element's width, and they, like changes to the range
 * or rounding, go through SetValue, so the limits, the visuals and the event are handled in one
 * place.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void Slider::OnCreate() { RectTransform::Of(*GetSceneObject()); }

void Slider::SetMinValue(float v) {
  min_ = v;
  SetValue(value_);
}

void Slider::SetMaxValue(float v) {
  max_ = v;
  SetValue(value_);
}

void Slider::SetWholeNumbers(bool on) {
  whole_ = on;
  SetValue(value_);
}

void Slider::SetValue(float v) {
  // The bounds may be given in reverse; std::clamp needs them ordered.
  const float lo = std::min(min_, max_), hi = std::max(min_, max_);
  v = std::clamp(v, lo, hi);
  if (whole_) v = std::round(v);
  const bool changed = v != value_;
  value_ = v;
  Refresh();
  // Listeners run last, when the value and the anchors are already up to date.
  if (changed) onValueChanged_.Invoke(value_);
}

// A reversed range still works: from 10 to 0, a value of 7 gives (7 - 10) / (0 - 10) = 0.3. Equal
// bounds would divide by zero, hence the 0.
float Slider::NormalizedValue() const { return max_ == min_ ? 0.0f : std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f); }

void Slider::SetFillRect(RectTransform* fill) {
  fill_ = fill;
  Refresh();
}

void Slider::SetHandleRect(RectTransform* handle) {
  handle_ = handle;
  Refresh();
}

void Slider::Refresh() {
  const float t = NormalizedValue();
  // The vertical anchors are left as they were set.
  if (RectTransform* f = fill_.Get()) f->SetAnchorMax({t, f->AnchorMax().y});
  if (RectTransform* h = handle_.Get()) {
    h->SetAnchorMin({t, h->AnchorMin().y});
    h->SetAnchorMax({t, h->AnchorMax().y});
  }
}

void Slider::SetFromPointer(const PointerEventData& e) {
  RectTransform* rt = GetComponent<RectTransform>();
  if (rt == nullptr || !interactable_) return;
  const Rect r = rt->GetRect();
  const Vector3 local = GetTransform()->InverseTransformPoint({e.position.x, e.position.y, GetTransform()->Position().z});
  const float t = r.width > 0.0f ? std::clamp((local.x - r.XMin()) / r.width, 0.0f, 1.0f) : 0.0f;
  SetValue(min_ + (max_ - min_) * t);
}

void Slider::OnPointerDown(const PointerEventData& e) { SetFromPointer(e); }
void Slider::OnDrag(const PointerEventData& e) { SetFromPointer(e); }

}  // namespace Engine
