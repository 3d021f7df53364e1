/*
 * Maps a ball id to a fixed colour, a solid ball sharing its case with the striped one eight ids
 * higher.
 */
#include "tableplay/view/BallPalette.h"

namespace Orvane::PoolControl {

Engine::Color BallPalette::LineColor(int id) {
  switch (id) {
    case 1: case 9: return {0.8f, 0.68f, 0.01f, 1.0f};
    case 2: case 10: return {0.0f, 0.41f, 0.79f, 1.0f};
    case 3: case 11: return {0.79f, 0.0f, 0.0f, 1.0f};
    case 4: case 12: return {0.33f, 0.0f, 0.51f, 1.0f};
    case 5: case 13: return {0.8f, 0.4f, 0.07f, 1.0f};
    case 6: case 14: return {0.1f, 0.8f, 0.06f, 1.0f};
    case 7: case 15: return {0.39f, 0.0f, 0.0f, 1.0f};
    case 8: return {0.5f, 0.5f, 0.5f, 1.0f};
    default: return Engine::Color::White();
  }
}

Engine::Color BallPalette::BallColor(int id) {
  // Only the 8 differs from the aim lines; 11, for example, goes on to LineColor and gets the red
  // of 3.
  if (id == 8) return {0.04f, 0.04f, 0.04f, 1.0f};
  return LineColor(id);
}

}  // namespace Orvane::PoolControl
