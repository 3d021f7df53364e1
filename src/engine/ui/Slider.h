#pragma once
// Slider: a value between a minimum and a maximum, set by pressing or
// dragging along the element's width (left is the minimum) while
// interactable, or from code. The fill element's right anchor and the
// handle element's anchors follow the value's fraction. A slider that is
// not interactable is a display: its maximum and value are set from code
// and the pointer passes it over. Whole-number sliders round the value.
// Listeners hear every change of the value.

#include "engine/Event.h"
#include "engine/Handle.h"
#include "engine/ui/PointerHandler.h"

namespace Engine {

class RectTransform;

class Slider : public PointerHandler {
 public:
  float MinValue() const { return min_; }
  float MaxValue() const { return max_; }
  void SetMinValue(float v);
  void SetMaxValue(float v);
  float Value() const { return value_; }
  // Clamped to the range (and rounded for whole numbers).
  void SetValue(float v);
  float NormalizedValue() const;
  bool WholeNumbers() const { return whole_; }
  void SetWholeNumbers(bool on);
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  void SetFillRect(RectTransform* fill);
  void SetHandleRect(RectTransform* handle);
  Event<float>& OnValueChanged() { return onValueChanged_; }

  bool TakesPointer() const override { return interactable_; }
  bool TakesDrag() const override { return true; }
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;

 protected:
  void OnCreate() override;

 private:
  void SetFromPointer(const PointerEventData& e);
  void Refresh();

  float min_ = 0.0f, max_ = 1.0f, value_ = 0.0f;
  bool whole_ = false;
  bool interactable_ = true;
  Handle<RectTransform> fill_, handle_;
  Event<float> onValueChanged_;
};

}  // namespace Engine
