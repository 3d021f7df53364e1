#pragma once
// RectTransform: the rectangle of a canvas element, laid out in its parent's.
//
// The anchors (0..1 of the parent's rectangle, per axis) mark a reference
// area in the parent; the element's size is that area's size plus
// SizeDelta(), and its pivot (0..1 of its own size) sits at the point
// Pivot() of the way across the area, moved by AnchoredPosition(). With
// both anchors at one point the size is SizeDelta() itself. In numbers,
// with the parent's rectangle P (in the parent's space, around its pivot):
//   lo = P.min + anchorMin * P.size,  hi = P.min + anchorMax * P.size
//   size = (hi - lo) + sizeDelta
//   pivot position = lo + (hi - lo) * pivot + anchoredPosition
// The pivot position becomes the object's local position (its z kept); the
// object's local rotation and scale turn and scale the rectangle about the
// pivot. The canvas above lays the tree out (each frame, before drawing and
// before pointer events, and on any query of a laid-out value below).

#include "engine/Component.h"
#include "engine/Rect.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

namespace Engine {

class Canvas;

class RectTransform : public Component {
 public:
  Vector2 AnchorMin() const { return anchorMin_; }
  Vector2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMin(Vector2 v) { anchorMin_ = v; }
  void SetAnchorMax(Vector2 v) { anchorMax_ = v; }
  void SetAnchors(Vector2 min, Vector2 max) {
    anchorMin_ = min;
    anchorMax_ = max;
  }
  // Anchors at the parent's corners, no size delta: fills the parent.
  void Stretch();
  Vector2 Pivot() const { return pivot_; }
  void SetPivot(Vector2 v) { pivot_ = v; }
  Vector2 AnchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vector2 v) { anchoredPosition_ = v; }
  Vector2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v) { sizeDelta_ = v; }

  // The laid-out rectangle in the element's own space (the pivot at 0, 0).
  Rect GetRect();
  // The laid-out corners in world space (screen pixels under a screen
  // canvas): bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vector3 corners[4]);
  // Whether a world (screen) point lies inside the rectangle, turned and
  // scaled as it is drawn.
  bool ContainsWorldPoint(Vector2 point);

  // The canvas this element is under (its own when it is one), or null.
  Canvas* GetCanvas() const;
  // The element's RectTransform, added when it has none.
  static RectTransform* Of(SceneObject& object);

  // Layout of this element in a parent rectangle; by the canvas.
  void LayOut(const Rect& parentRect);
  // The size as last laid out, and the rectangle around the pivot.
  Vector2 LaidOutSize() const { return size_; }
  Rect LaidOutRect() const { return {-pivot_.x * size_.x, -pivot_.y * size_.y, size_.x, size_.y}; }
  // The queries above on the layout as it stands (the canvas's own walks).
  void LaidOutWorldCorners(Vector3 corners[4]) const;
  bool LaidOutContains(Vector2 point) const;

 private:
  void EnsureLaidOut() const;

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_;
  Vector2 sizeDelta_{100.0f, 100.0f};
  Vector2 size_{100.0f, 100.0f};
};

}  // namespace Engine
