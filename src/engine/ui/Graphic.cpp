/*
 * Gives drawing widgets an unlit, blended material and turns a local rectangle into the four
 * vertices and one quad that they append to a draw list.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>

#include "engine/SceneObject.h"
#include "engine/render/DrawList.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

Graphic::Graphic() {
  material_.blend = BlendMode::Blended;
  material_.lit = false;
}

void Graphic::OnCreate() { RectTransform::Of(*GetSceneObject()); }

void Graphic::SetGreyFactor(float factor) { material_.grey = std::clamp(factor, 0.0f, 1.0f); }

RectTransform* Graphic::GetRectTransform() const { return GetComponent<RectTransform>(); }

void Graphic::Quad(DrawList& list, const UiPlacement& at, float x0, float y0, float x1, float y1, const Rect& uv, Color c) {
  // Read before any vertex is added, since the quad names its corners as base to base + 3.
  const std::uint32_t base = list.BaseVertex();
  DrawVertex v;
  v.color = c;
  v.normal = {0.0f, 0.0f, -1.0f};
  // Positions and texture corners go round in the same order, so uv's minimum corner lands on (x0,
  // y0).
  v.position = at.At(x0, y0);
  v.uv = {uv.XMin(), uv.YMin()};
  list.AddVertex(v);
  v.position = at.At(x1, y0);
  v.uv = {uv.XMax(), uv.YMin()};
  list.AddVertex(v);
  v.position = at.At(x1, y1);
  v.uv = {uv.XMax(), uv.YMax()};
  list.AddVertex(v);
  v.position = at.At(x0, y1);
  v.uv = {uv.XMin(), uv.YMax()};
  list.AddVertex(v);
  list.AddQuad(base, base + 1, base + 2, base + 3);
}

}  // namespace Engine
