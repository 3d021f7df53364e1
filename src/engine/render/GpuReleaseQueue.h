#pragma once
// GpuReleaseQueue: GPU objects whose CPU owner is gone, waiting to be
// deleted by the renderer at its next draw, when its context is current.
// Owners (textures, meshes) may die at any time, with or without a context.

#include <cstdint>
#include <vector>

namespace Engine {

class GpuReleaseQueue {
 public:
  enum class Kind { Texture, Buffer, VertexArray };
  struct Entry {
    Kind kind;
    std::uint32_t name;
  };

  static void Release(Kind kind, std::uint32_t name);
  // Takes every queued entry (the queue is left empty).
  static void Drain(std::vector<Entry>& into);
};

}  // namespace Engine
