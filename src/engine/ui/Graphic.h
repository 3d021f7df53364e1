#pragma once
// Graphic: base of the widgets that draw (images, texts). Each has a colour
// (its alpha included), whether it takes the pointer, and a grey factor
// from 0 (its own colours) to 1 (fully grey: every colour turned to its
// luma), which the renderer applies to the textured colour.
//
// The canvas above draws graphics in hierarchy order (later siblings over
// earlier ones); a graphic appends its quads in screen pixels through the
// element's placement (UiPlacement: the pixel position of its pivot and its
// turned and scaled local axes), with its colour times the alpha of the
// canvas groups above.

#include <cstdint>

#include "engine/Color.h"
#include "engine/Component.h"
#include "engine/Rect.h"
#include "engine/Vector3.h"
#include "engine/render/Material.h"

namespace Engine {

class DrawList;
class RectTransform;

struct UiPlacement {
  Vector3 origin;         // the pivot, in screen pixels
  Vector3 axisX, axisY;   // one local unit along x and y, in pixels
  float alpha = 1.0f;     // of the canvas groups above
  float pixelScale = 1.0f;  // pixels per local unit (the canvas scale times the element's)
  std::uint64_t order = 0;

  Vector3 At(float x, float y) const { return origin + axisX * x + axisY * y; }
};

class Graphic : public Component {
 public:
  Color GetColor() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  float Alpha() const { return color_.a; }
  void SetAlpha(float alpha) { color_.a = alpha; }
  bool PointerTargetOn() const { return pointerTarget_; }
  void SetPointerTarget(bool on) { pointerTarget_ = on; }
  float GreyFactor() const { return material_.grey; }
  // Clamped to 0..1.
  void SetGreyFactor(float factor);
  const Material& GetMaterial() const { return material_; }

  RectTransform* GetRectTransform() const;
  // Appends the graphic's quads; by the canvas.
  virtual void Populate(DrawList& list, const UiPlacement& at) = 0;

 protected:
  Graphic();
  void OnCreate() override;
  // One quad over the local rectangle (x0, y0)-(x1, y1) with the texture
  // rectangle uv, in colour c.
  static void Quad(DrawList& list, const UiPlacement& at, float x0, float y0, float x1, float y1, const Rect& uv, Color c);
  Color Tinted(Color c, const UiPlacement& at) const { return {c.r, c.g, c.b, c.a * at.alpha}; }

  Color color_ = Color::White();
  bool pointerTarget_ = true;
  Material material_;
};

}  // namespace Engine
