#pragma once
// EventSystem: routes Input's pointer events to canvas elements.
//
// It listens while any canvas is enabled. On a press it lays out the
// canvases and finds the top-most element under the pointer (canvases of
// higher sorting order first, then the last drawn element): the pointer
// stops there, whether or not the element has a handler. The handler is
// the first enabled PointerHandler from that element upward (to its
// canvas) that takes the pointer. Then:
//   press      -> that handler, which becomes the pressed one;
//   drag, drag end, release -> the pressed handler (or the one it handed the
//              drag to), wherever the pointer is;
//   click      -> the pressed handler, when the release lies over an element
//              whose handler is the pressed one and no drag was handed on.

#include "engine/Handle.h"
#include "engine/Vector2.h"

namespace Engine {

class PointerHandler;
class SceneObject;

class EventSystem {
 public:
  EventSystem() = delete;

  // The top-most element under a screen point over every canvas, or null.
  static SceneObject* ElementAt(Vector2 screenPoint);
  // The handler that takes the pointer at a screen point, or null.
  static PointerHandler* HandlerAt(Vector2 screenPoint);
  // The handler pressed now, or null.
  static PointerHandler* Pressed();

  // Kept by the canvases.
  static void CanvasEnabled();
  static void CanvasDisabled();
};

}  // namespace Engine
