#pragma once
// DrawList: what one camera draws in one frame, collected on the CPU.
//
// Static meshes are drawn from their own GPU buffers with a model matrix.
// Everything the CPU shapes each frame (lines, sprites, particles, meshes
// with active blend shapes, debug boxes) is appended to one shared vertex
// and index stream in world space with its per-vertex colours, so that
// neighbouring items with the same material settings become one draw. Opaque items come first (nearest first), then the
// blended and additive ones in hierarchy order.

#include <cstdint>
#include <vector>

#include "engine/Color.h"
#include "engine/Rect.h"
#include "engine/Vector2.h"
#include "engine/Vector3.h"
#include "engine/render/Material.h"
#include "engine/render/Matrix4x4.h"

namespace Engine {

class Mesh;

struct DrawVertex {
  Vector3 position;
  Vector3 normal{0.0f, 1.0f, 0.0f};
  Vector2 uv;
  Color color = Color::White();
};

struct DrawItem {
  const Material* material = nullptr;
  const Mesh* mesh = nullptr;  // null: a range of the shared stream
  Matrix4x4 model;             // for meshes
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
  std::uint64_t order = 0;  // place in the draw order of its kind
  float depth = 0.0f;       // of a mesh's origin along the camera's view
  // Screen items only: drawn inside clip (screen pixels) when clipped.
  bool clipped = false;
  Rect clip;
};

class DrawList {
 public:
  void Clear();
  // The base index for the vertices about to be appended.
  std::uint32_t BaseVertex() const { return static_cast<std::uint32_t>(vertices_.size()); }
  void AddVertex(const DrawVertex& v) { vertices_.push_back(v); }
  void AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
  // Two triangles a b c, a c d.
  void AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d);
  // Starts a stream item drawn with material; its triangles are those added
  // until the next Begin or AddMesh.
  void BeginStream(const Material& material, std::uint64_t order);
  void AddMesh(const Mesh& mesh, const Matrix4x4& model, const Material& material, std::uint64_t order);
  // Ends the last stream item and puts the items in draw order, the opaque
  // meshes nearest first (seen from eye along forward), so that the depth
  // test spares the shading of what they hide.
  void Finish(Vector3 eye = Vector3::Zero(), Vector3 forward = Vector3::Forward());
  // Ends the last stream item and keeps the items in the order they were
  // added (screen layers draw back to front in that order).
  void FinishInOrder();
  // The clip rectangle given to the items begun from now on (null: none).
  void SetClip(const Rect* clip);

  const std::vector<DrawVertex>& Vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& Indices() const { return indices_; }
  const std::vector<DrawItem>& Items() const { return items_; }

 private:
  void CloseStream();

  std::vector<DrawVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  std::vector<DrawItem> items_;
  bool streamOpen_ = false;
  bool clipped_ = false;
  Rect clip_;
};

}  // namespace Engine
