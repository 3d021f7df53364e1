#pragma once
// ScrollRect: content dragged inside a viewport that clips it.
//
// The viewport (a RectMask on it clips the content) holds the content as a
// child; dragging moves the content with the pointer along the allowed
// axes. The content is clamped to its size: along an axis where it is
// larger than the viewport it never leaves a gap at either edge; where it
// is smaller it stays at the viewport's top (vertical) or left (horizontal).

#include "engine/Handle.h"
#include "engine/Vector2.h"
#include "engine/ui/PointerHandler.h"

namespace Engine {

class RectTransform;

class ScrollRect : public PointerHandler {
 public:
  void SetViewport(RectTransform* viewport) { viewport_ = viewport; }
  void SetContent(RectTransform* content) { content_ = content; }
  RectTransform* Content() const { return content_.Get(); }
  bool Horizontal() const { return horizontal_; }
  void SetHorizontal(bool on) { horizontal_ = on; }
  bool Vertical() const { return vertical_; }
  void SetVertical(bool on) { vertical_ = on; }
  // Places the content's anchored position, clamped as above.
  void SetContentPosition(Vector2 anchoredPosition);

  bool TakesDrag() const override { return true; }
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;

 protected:
  void OnCreate() override;

 private:
  Handle<RectTransform> viewport_, content_;
  bool horizontal_ = false;
  bool vertical_ = true;
  Vector2 startPosition_;
  Vector2 pressPoint_;
};

}  // namespace Engine
