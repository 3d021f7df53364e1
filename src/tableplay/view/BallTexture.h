#pragma once
// BallTexture: the picture wrapped round a ball sphere (MeshBuilder::Sphere's
// u around the vertical axis, v from the bottom pole to the top), made at
// start-up for each ball id.
//
// A solid ball is its colour all over with a white disc bearing its number on
// either side (toward the sphere's local +x and -x). A striped ball is white
// with a band of its colour running over both poles, so that at rest (its
// local +y up) it too shows its colour upward; its number discs sit on the
// white sides. The cue ball is plain white.

#include <memory>

#include "engine/render/Texture.h"

namespace Orvane::PoolControl {

class BallTexture {
 public:
  static constexpr int WIDTH = 256;
  static constexpr int HEIGHT = 128;

  BallTexture() = delete;
  static std::shared_ptr<Engine::Texture> Make(int ballId);
};

}  // namespace Orvane::PoolControl
