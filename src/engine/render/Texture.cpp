/*
 * Stores texels as four bytes each, row after row, and counts changes. Changes to texels or
 * sampling settings raise the revision, which starts at 1 while the GPU revision starts at 0, so a
 * new texture already counts as changed.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/GpuReleaseQueue.h"
#include "fixedmath/Exceptions.h"

namespace Engine {

namespace {
// Clamps before scaling, so out-of-range colours can't wrap: 0.5 becomes 128 and 1.7 becomes 255.
std::uint8_t Channel(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }
}  // namespace

Texture::Texture(int width, int height, Color fill, Wrap wrap) : width_(width), height_(height), wrap_(wrap) {
  if (width < 1 || height < 1) throw Orvane::ArgumentOutOfRangeException("width", "A texture needs at least one texel.");
  // Widened before multiplying, so a large picture doesn't overflow int.
  pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4u);
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = Channel(fill.r);
    pixels_[i + 1] = Channel(fill.g);
    pixels_[i + 2] = Channel(fill.b);
    pixels_[i + 3] = Channel(fill.a);
  }
}

Texture::~Texture() { GpuReleaseQueue::Release(GpuReleaseQueue::Kind::Texture, gpuName_); }

void Texture::SetWrapMode(Wrap wrap) {
  wrap_ = wrap;
  ++revision_;
}

void Texture::SetSmooth(bool smooth) {
  smooth_ = smooth;
  ++revision_;
}

void Texture::SetPixel(int x, int y, Color color) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  // In a texture 4 wide, texel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4u;
  pixels_[i] = Channel(color.r);
  pixels_[i + 1] = Channel(color.g);
  pixels_[i + 2] = Channel(color.b);
  pixels_[i + 3] = Channel(color.a);
  ++revision_;
}

Color Texture::GetPixel(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * 4u;
  return {pixels_[i] / 255.0f, pixels_[i + 1] / 255.0f, pixels_[i + 2] / 255.0f, pixels_[i + 3] / 255.0f};
}

// The revision rises when the reference is handed out, not when bytes are written. Call this again
// for each batch of edits; later writes through a kept reference aren't counted.
std::vector<std::uint8_t>& Texture::MutablePixels() {
  ++revision_;
  return pixels_;
}

}  // namespace Engine
