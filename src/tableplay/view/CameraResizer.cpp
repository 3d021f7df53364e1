/*
 * Sizes the camera on its own object from the screen's proportions.
 */
#include "tableplay/view/CameraResizer.h"

#include "engine/Screen.h"
#include "engine/render/Camera.h"

namespace Orvane::PoolControl {

float CameraResizer::OrthographicSizeFor(int width, int height) {
  const float r = static_cast<float>(height) / static_cast<float>(width);
  // Both branches meet at 16:9, as 15.001875 x 1.7777778 is 26.67; a 1000 x 2000 screen gets
  // 30.00375.
  return r > 1.7777778f ? static_cast<float>(height) * 15.001875f / static_cast<float>(width) : 26.67f;
}

void CameraResizer::UpdateCamera() {
  if (auto* camera = GetComponent<Engine::Camera>()) {
    camera->SetOrthographicSize(OrthographicSizeFor(Engine::Screen::Width(), Engine::Screen::Height()));
  }
}

}  // namespace Orvane::PoolControl
