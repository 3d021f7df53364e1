#pragma once
// Texture: an RGBA8 picture held on the CPU; the renderer uploads it to the
// GPU on its first draw and again after every change (the revision counts
// changes). Rows run bottom to top, as OpenGL reads them, so texel (0, 0) is
// the bottom-left corner.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/Color.h"

namespace Engine {

class Texture {
 public:
  enum class Wrap { Clamp, Repeat };

  // A width x height texture filled with one colour; a size below 1 on
  // either axis raises ArgumentOutOfRangeException.
  Texture(int width, int height, Color fill = Color::White(), Wrap wrap = Wrap::Clamp);
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;
  ~Texture();

  int Width() const { return width_; }
  int Height() const { return height_; }
  Wrap WrapMode() const { return wrap_; }
  void SetWrapMode(Wrap wrap);
  // Linear filtering with mipmaps (true) or nearest texels (false).
  bool Smooth() const { return smooth_; }
  void SetSmooth(bool smooth);

  void SetPixel(int x, int y, Color color);  // outside the picture: ignored
  Color GetPixel(int x, int y) const;        // outside: clamped to the edge
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  std::vector<std::uint8_t>& MutablePixels();

  std::uint64_t Revision() const { return revision_; }
  // The renderer's name of the GPU copy (0 before the first upload).
  std::uint32_t& GpuName() const { return gpuName_; }
  std::uint64_t& GpuRevision() const { return gpuRevision_; }

 private:
  int width_;
  int height_;
  Wrap wrap_;
  bool smooth_ = true;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t revision_ = 1;
  mutable std::uint32_t gpuName_ = 0;
  mutable std::uint64_t gpuRevision_ = 0;
};

}  // namespace Engine
