/*
 * Keeps one process-wide drawer and hands it each box converted to the engine's vectors.
 */
#include "engine/DebugDraw.h"

#include <utility>

namespace Engine {

namespace {
DebugDraw::BoxDrawer& Drawer() {
  static DebugDraw::BoxDrawer drawer;
  return drawer;
}
}  // namespace

void DebugDraw::SetBoxDrawer(BoxDrawer drawer) { Drawer() = std::move(drawer); }

void DebugDraw::DrawBox(const FixedMath::Region3::IFixAABB3* box, Color color) {
  // Calling an empty std::function throws, hence the test.
  if (box == nullptr || !Drawer()) return;
  Drawer()(Vector3(box->Center()), Vector3(box->Extent()), color);
}

}  // namespace Engine
