#pragma once
// CanvasGroup: settings for an element and everything under it: an alpha
// that multiplies the alpha of every graphic below (groups inside groups
// multiply), whether the buttons below take clicks, and whether the
// elements below take the pointer at all.

#include "engine/Component.h"

namespace Engine {

class CanvasGroup : public Component {
 public:
  float Alpha() const { return alpha_; }
  void SetAlpha(float alpha) { alpha_ = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha); }
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  bool BlocksPointer() const { return blocksPointer_; }
  void SetBlocksPointer(bool on) { blocksPointer_ = on; }

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksPointer_ = true;
};

}  // namespace Engine
