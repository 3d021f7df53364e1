#pragma once
// Mesh: triangles with positions, normals, texture coordinates and vertex
// colours, plus blend shapes (per-vertex offsets of position and normal that
// a renderer mixes in by weight). Held on the CPU; the renderer makes the GPU
// buffers on first draw and again after a change.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Color.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"

namespace Engine {

struct BlendShape {
  std::string name;
  std::vector<Vector3> positionDeltas;  // one per vertex
  std::vector<Vector3> normalDeltas;    // one per vertex, or empty
};

class Mesh {
 public:
  Mesh() = default;
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;
  ~Mesh();

  std::vector<Vector3> positions;
  std::vector<Vector3> normals;  // one per vertex, or empty (faces lit flat up)
  std::vector<Vector2> uvs;      // one per vertex, or empty
  std::vector<Color> colors;     // one per vertex, or empty (white)
  std::vector<std::uint32_t> indices;  // triangles
  std::vector<BlendShape> blendShapes;

  // Call after editing the arrays so that the GPU copy is renewed.
  void MarkChanged() { ++revision_; }
  std::uint64_t Revision() const { return revision_; }
  // The index of the blend shape of that name, or -1.
  int BlendShapeIndex(const std::string& name) const;
  // The vertex count; ArgumentException when the per-vertex arrays or a
  // blend shape disagree with it, or an index points past the last vertex.
  std::size_t Validate() const;

  std::uint32_t& GpuVertexArray() const { return vao_; }
  std::uint32_t& GpuVertexBuffer() const { return vbo_; }
  std::uint32_t& GpuIndexBuffer() const { return ibo_; }
  std::uint64_t& GpuRevision() const { return gpuRevision_; }

 private:
  std::uint64_t revision_ = 1;
  mutable std::uint32_t vao_ = 0;
  mutable std::uint32_t vbo_ = 0;
  mutable std::uint32_t ibo_ = 0;
  mutable std::uint64_t gpuRevision_ = 0;
};

}  // namespace Engine
