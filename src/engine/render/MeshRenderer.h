#pragma once
// MeshRenderer: draws a mesh with the object's transform and its own
// material. Blend shape weights run 0..100 (clamped); while any weight is
// above 0 the renderer mixes the shapes into the vertices on the CPU each
// frame, otherwise the mesh is drawn from its GPU buffers unchanged.

#include <memory>
#include <vector>

#include "engine/render/Matrix4x4.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace Engine {

class MeshRenderer : public Renderer {
 public:
  const std::shared_ptr<const Mesh>& GetMesh() const { return mesh_; }
  void SetMesh(std::shared_ptr<const Mesh> mesh);

  float GetBlendShapeWeight(std::size_t index) const;
  // An index past the mesh's shapes raises ArgumentOutOfRangeException.
  void SetBlendShapeWeight(std::size_t index, float weight);

  // The model matrix of the object (position, rotation, lossy scale).
  Matrix4x4 ModelMatrix() const;
  void Collect(DrawList& list, const Camera& camera, std::uint64_t order) const override;

 private:
  std::shared_ptr<const Mesh> mesh_;
  std::vector<float> weights_;
};

}  // namespace Engine
