#pragma once
// CameraResizer: fits the orthographic top camera of its object to the
// screen. With r = height / width, the size is height x 15.001875 / width on
// screens narrower than 16:9 (r > 1.7777778), so that the visible width stays
// 2 x 15.001875 units; otherwise it is 26.67.

#include "engine/Component.h"

namespace Orvane::PoolControl {

class CameraResizer : public Engine::Component {
 public:
  static float OrthographicSizeFor(int width, int height);
  // Sets the size from the screen facts now.
  void UpdateCamera();

 protected:
  void OnCreate() override { UpdateCamera(); }
};

}  // namespace Orvane::PoolControl
