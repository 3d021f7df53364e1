#pragma once

#include "engine/Rect.h"
#include "engine/Vector2.h"

namespace VornTool::Grids {

// An object that a quadtree can hold: a position and a rectangle in the
// engine's single-precision plane.
class IQuadTreeObject {
 public:
  virtual ~IQuadTreeObject() = default;
  virtual Engine::Vector2 GetPosition() const = 0;
  virtual Engine::Rect GetRect() const = 0;
};

}  // namespace VornTool::Grids
