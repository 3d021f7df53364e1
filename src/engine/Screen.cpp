/*
 * Keeps one set of screen facts for the whole process, starting from the default size; the setters
 * overwrite it and the getters read it back.
 */
#include "engine/Screen.h"

namespace Engine {

namespace {

struct ScreenFacts {
  int width = Screen::DEFAULT_WIDTH;
  int height = Screen::DEFAULT_HEIGHT;
  Rect safeArea{0.0f, 0.0f, static_cast<float>(Screen::DEFAULT_WIDTH), static_cast<float>(Screen::DEFAULT_HEIGHT)};
};

ScreenFacts& Facts() {
  static ScreenFacts facts;
  return facts;
}

}  // namespace

int Screen::Width() { return Facts().width; }
int Screen::Height() { return Facts().height; }
Rect Screen::SafeArea() { return Facts().safeArea; }

void Screen::SetSize(int width, int height) {
  if (width < 1 || height < 1) return;
  ScreenFacts& f = Facts();
  f.width = width;
  f.height = height;
  f.safeArea = {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
}

// Call this after SetSize, since each size that is accepted resets the safe area.
void Screen::SetSafeArea(Rect area) { Facts().safeArea = area; }

}  // namespace Engine
