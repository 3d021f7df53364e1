/*
 * Checks a mesh's arrays against each other, finds blend shapes by name, and hands the GPU object
 * names to the release queue when the mesh dies.
 */
#include "engine/render/Mesh.h"

#include "engine/render/GpuReleaseQueue.h"
#include "fixedmath/Exceptions.h"

namespace Engine {

Mesh::~Mesh() {
  GpuReleaseQueue::Release(GpuReleaseQueue::Kind::VertexArray, vao_);
  GpuReleaseQueue::Release(GpuReleaseQueue::Kind::Buffer, vbo_);
  GpuReleaseQueue::Release(GpuReleaseQueue::Kind::Buffer, ibo_);
}

// Names are compared exactly, and the first of several equal names wins.
int Mesh::BlendShapeIndex(const std::string& name) const {
  for (std::size_t i = 0; i < blendShapes.size(); ++i) {
    if (blendShapes[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

std::size_t Mesh::Validate() const {
  const std::size_t n = positions.size();
  const auto check = [n](std::size_t size, const char* what) {
    // An empty array means the attribute is absent, so it passes.
    if (size != 0 && size != n) throw Orvane::ArgumentException(std::string("The mesh has a wrong number of ") + what + ".", what);
  };
  check(normals.size(), "normals");
  check(uvs.size(), "uvs");
  check(colors.size(), "colors");
  for (const BlendShape& shape : blendShapes) {
    // Position deltas are not optional: with 4 vertices an empty list is rejected here, while
    // empty normal deltas pass the check below.
    if (shape.positionDeltas.size() != n) throw Orvane::ArgumentException("The blend shape " + shape.name + " has a wrong number of deltas.", "blendShapes");
    check(shape.normalDeltas.size(), "blend shape normals");
  }
  if (indices.size() % 3 != 0) throw Orvane::ArgumentException("The mesh's index count is not a multiple of three.", "indices");
  for (std::uint32_t i : indices) {
    // With 4 vertices, index 3 is the last one accepted.
    if (i >= n) throw Orvane::ArgumentException("A mesh index points past the last vertex.", "indices");
  }
  return n;
}

}  // namespace Engine
