#pragma once
// BallPalette: the colour of each pool ball by its id (1 and 9 yellow, 2 and
// 10 blue, ... 8 grey in the aim lines, black on the ball itself; the cue
// ball 0 and any other id white), and whether the ball is striped.

#include "engine/Color.h"

namespace Orvane::PoolControl {

class BallPalette {
 public:
  BallPalette() = delete;
  // The colour the aim lines use for a ball.
  static Engine::Color LineColor(int ballId);
  // The colour painted on the ball: as LineColor, but the 8 is black.
  static Engine::Color BallColor(int ballId);
  static bool Striped(int ballId) { return ballId >= 9 && ballId <= 15; }
};

}  // namespace Orvane::PoolControl
