#pragma once
// DebugDraw: developer drawing of boxes in a colour. Headless builds draw
// nothing; a rendering backend installs a drawer to make the boxes visible.

#include <functional>

#include "engine/Color.h"
#include "engine/Vector3.h"
#include "fixedmath/Region3/IFixAABB3.h"

namespace Engine {

class DebugDraw {
 public:
  // Receives the centre, the half size on each axis and the colour of a box.
  using BoxDrawer = std::function<void(Vector3 center, Vector3 extent, Color color)>;

  DebugDraw() = delete;

  // Installs the drawer (an empty function removes it).
  static void SetBoxDrawer(BoxDrawer drawer);
  // Hands the box to the installed drawer; does nothing without one or for a
  // missing box.
  static void DrawBox(const FixedMath::Region3::IFixAABB3* box, Color color);
};

}  // namespace Engine
