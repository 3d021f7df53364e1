#pragma once
// Canvas: the root of a tree of widgets drawn over the cameras in screen
// pixels.
//
// The canvas's own rectangle is the screen divided by the scale factor, its
// pivot at the screen's centre and its scale the scale factor, so that the
// world position of any element under it is its position in screen pixels
// (x right, y up from the bottom-left corner), the frame of pointer events.
// With ScaleWithScreenSize the factor follows the screen against the
// reference resolution (portrait 720 x 1280, the window's): it blends, in
// logarithms, the width ratio (match 0) and the height ratio (match 1);
// with ConstantPixelSize it is the factor set.
//
// Sibling order is draw order; inactive objects and disabled graphics draw
// nothing. Line renderers under the canvas are drawn by it, in its space and
// in sibling order with the widgets, and the cameras pass them over. The
// canvas draws when the renderer draws its screen layers (after the
// cameras, in EventOnRender), in increasing SortingOrder().

#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/Rect.h"
#include "engine/Vector2.h"
#include "engine/render/ScreenLayer.h"

namespace Engine {

class Camera;
class SceneObject;
class Transform;
class RectTransform;

class Canvas : public Component, public ScreenLayer {
 public:
  enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
  static constexpr float REFERENCE_WIDTH = 720.0f;
  static constexpr float REFERENCE_HEIGHT = 1280.0f;

  Canvas();
  ~Canvas() override;

  ScaleMode GetScaleMode() const { return scaleMode_; }
  void SetScaleMode(ScaleMode mode) { scaleMode_ = mode; }
  Vector2 ReferenceResolution() const { return reference_; }
  void SetReferenceResolution(Vector2 size) { reference_ = size; }
  float MatchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float match) { match_ = match; }
  // The factor set for ConstantPixelSize.
  void SetConstantScaleFactor(float factor) { constantFactor_ = factor; }
  // Pixels per canvas unit at the current screen size.
  float ScaleFactor() const;
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // Lays the whole tree out for the current screen.
  void UpdateLayout();
  // The top-most element under a screen point that takes the pointer: a
  // graphic that is a pointer target or an element with a PointerTarget,
  // active, inside every mask above it, under no canvas group that lets the
  // pointer through. Null when there is none.
  SceneObject* Raycast(Vector2 screenPoint);

  // The enabled canvases, in enable order.
  static const std::vector<Canvas*>& Active();
  // The canvas at or above a transform, or null.
  static Canvas* Above(const Transform& transform);

  int LayerOrder() const override { return sortingOrder_; }
  void CollectScreen(DrawList& list) override;

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnLateUpdate() override;

 private:
  struct Walk {
    float alpha = 1.0f;
    bool clipped = false;
    Rect clip;
    bool blocks = true;
  };
  void LayOutChildren(Transform& parent, const Rect& parentRect);
  void Draw(Transform& t, Walk walk, DrawList& list);
  void Hit(Transform& t, Walk walk, Vector2 point, SceneObject*& top);

  ScaleMode scaleMode_ = ScaleMode::ScaleWithScreenSize;
  Vector2 reference_{REFERENCE_WIDTH, REFERENCE_HEIGHT};
  float match_ = 0.0f;
  float constantFactor_ = 1.0f;
  int sortingOrder_ = 0;
  std::unique_ptr<Camera> flatCamera_;
  std::uint64_t drawOrder_ = 0;
};

}  // namespace Engine
