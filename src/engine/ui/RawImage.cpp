/*
 * Draws the element's whole laid-out rectangle as one tinted quad in a stream of its own, or
 * nothing without a RectTransform.
 */
#include "engine/ui/RawImage.h"

#include "engine/render/DrawList.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void RawImage::Populate(DrawList& list, const UiPlacement& at) {
  const RectTransform* rt = GetRectTransform();
  if (rt == nullptr) return;
  const Rect r = rt->LaidOutRect();
  list.BeginStream(material_, at.order);
  Quad(list, at, r.XMin(), r.YMin(), r.XMax(), r.YMax(), uvRect_, Tinted(color_, at));
}

}  // namespace Engine
