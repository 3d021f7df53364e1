#pragma once
// Screen: the size of the drawing surface in pixels and its safe area, as
// the platform layer last reported them.
//
// The window host sets these each frame from its window; tests set them with
// no window at all, and cameras project through them. The size is never 0: a
// report of 0 or less on either axis (a minimised window) keeps the last
// size. Until anything is reported the screen is the default portrait
// DEFAULT_WIDTH x DEFAULT_HEIGHT, with the whole screen as its safe area.

#include "engine/Rect.h"

namespace Engine {

class Screen {
 public:
  static constexpr int DEFAULT_WIDTH = 720;
  static constexpr int DEFAULT_HEIGHT = 1280;

  Screen() = delete;

  static int Width();
  static int Height();
  // The part of the screen clear of notches and system bars, in pixels from
  // the bottom left; the whole screen unless the host reports otherwise.
  static Rect SafeArea();

  // Sets the size; the safe area becomes the whole screen. A width or height
  // below 1 leaves both as they were.
  static void SetSize(int width, int height);
  static void SetSafeArea(Rect area);
};

}  // namespace Engine
