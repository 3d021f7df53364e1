#include "tableplay/view/BallTexture.h"

#include <cmath>
#include <string>

#include "engine/Vector3.h"
#include "tableplay/view/BallPalette.h"

namespace Orvane::PoolControl {

namespace {

// Digits 0-9 in a 3x5 grid, rows top to bottom, bit 2 the left column.
constexpr unsigned char kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// The point of the unit sphere at texel (x, y), as MeshBuilder::Sphere maps it.
Engine::Vector3 SpherePoint(int x, int y) {
  const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(BallTexture::WIDTH);
  const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(BallTexture::HEIGHT);
  const float polar = (1.0f - v) * 3.14159265f;
  const float around = u * 6.2831853f;
  return {std::sin(polar) * std::sin(around), std::cos(polar), std::sin(polar) * std::cos(around)};
}

}  // namespace

std::shared_ptr<Engine::Texture> BallTexture::Make(int ballId) {
  const Engine::Color colour = BallPalette::BallColor(ballId);
  const Engine::Color white = Engine::Color::White();
  auto texture = std::make_shared<Engine::Texture>(WIDTH, HEIGHT, white, Engine::Texture::Wrap::Clamp);
  if (ballId == 0) return texture;
  const bool striped = BallPalette::Striped(ballId);
  const std::string number = std::to_string(ballId);
  for (int y = 0; y < HEIGHT; ++y) {
    for (int x = 0; x < WIDTH; ++x) {
      const Engine::Vector3 n = SpherePoint(x, y);
      Engine::Color c = striped ? (std::fabs(n.x) < 0.55f ? colour : white) : colour;
      // The number discs face +x and -x; on them the digits, read upright
      // with +y up and the tangent direction z across.
      const float side = n.x >= 0.0f ? 1.0f : -1.0f;
      const float dz = n.z * side, dy = n.y;  // in-disc coordinates
      if (std::fabs(n.x) > 0.8f) {
        c = white;
        const float cell = 0.06f;
        const float width = static_cast<float>(number.size()) * 4.0f - 1.0f;
        const int col = static_cast<int>(std::floor((-dz / cell) + width / 2.0f));
        const int row = static_cast<int>(std::floor((-dy / cell) + 2.5f));
        if (row >= 0 && row < 5 && col >= 0) {
          const int digit = col / 4, bit = col % 4;
          if (digit < static_cast<int>(number.size()) && bit < 3) {
            const int d = number[static_cast<std::size_t>(digit)] - '0';
            if ((kDigits[d][row] >> (2 - bit)) & 1) c = Engine::Color::Black();
          }
        }
      }
      texture->SetPixel(x, y, c);
    }
  }
  return texture;
}

}  // namespace Orvane::PoolControl
