/*
 * Draws one mesh, choosing between two paths each time it is collected. With every blend weight at
 * 0 the mesh goes to the draw list by reference with a model matrix; otherwise its vertices are
 * mixed, moved to world space and streamed. Setting a mesh also sizes the weights, so shapes and
 * weights share one index.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/Transform.h"
#include "engine/render/DrawList.h"
#include "fixedmath/Exceptions.h"

namespace Engine {

void MeshRenderer::SetMesh(std::shared_ptr<const Mesh> mesh) {
  mesh_ = std::move(mesh);
  // Any weights set before are dropped: the new mesh starts with one zero per blend shape, and a
  // null mesh leaves none. Collect relies on this match when it indexes blendShapes by weight
  // index.
  weights_.assign(mesh_ ? mesh_->blendShapes.size() : 0, 0.0f);
}

float MeshRenderer::GetBlendShapeWeight(std::size_t index) const { return index < weights_.size() ? weights_[index] : 0.0f; }

void MeshRenderer::SetBlendShapeWeight(std::size_t index, float weight) {
  if (index >= weights_.size()) throw Orvane::ArgumentOutOfRangeException("index", "The mesh has no blend shape of that index.");
  weights_[index] = std::clamp(weight, 0.0f, 100.0f);
}

Matrix4x4 MeshRenderer::ModelMatrix() const {
  const Transform* t = GetTransform();
  if (t == nullptr) return Matrix4x4::Identity();
  return Matrix4x4::TRS(t->Position(), t->Rotation().Normalized(), t->LossyScale());
}

void MeshRenderer::Collect(DrawList& list, const Camera&, std::uint64_t order) const {
  if (!mesh_ || mesh_->indices.empty()) return;
  const Matrix4x4 model = ModelMatrix();
  const bool shaped = std::any_of(weights_.begin(), weights_.end(), [](float w) { return w > 0.0f; });
  if (!shaped) {
    list.AddMesh(*mesh_, model, material_, order);
    return;
  }
  // Mixed on the CPU into world space, the colour baked in.
  const Mesh& m = *mesh_;
  list.BeginStream(material_, order);
  // Taken before the first vertex is added, because the mesh counts its indices from 0 while the
  // stream may already hold vertices.
  const std::uint32_t base = list.BaseVertex();
  for (std::size_t i = 0; i < m.positions.size(); ++i) {
    Vector3 p = m.positions[i];
    Vector3 n = m.normals.empty() ? Vector3::Up() : m.normals[i];
    for (std::size_t s = 0; s < weights_.size(); ++s) {
      if (weights_[s] <= 0.0f) continue;
      // Weights are percentages, so a weight of 25 adds a quarter of each delta. Several shapes
      // simply add up, each measured from the unshaped vertex.
      const float k = weights_[s] / 100.0f;
      p += m.blendShapes[s].positionDeltas[i] * k;
      if (!m.blendShapes[s].normalDeltas.empty()) n += m.blendShapes[s].normalDeltas[i] * k;
    }
    DrawVertex v;
    v.position = model.MultiplyPoint(p);
    v.normal = model.MultiplyVector(n).Normalized();
    v.uv = m.uvs.empty() ? Vector2::Zero() : m.uvs[i];
    const Color c = m.colors.empty() ? Color::White() : m.colors[i];
    v.color = c;
    list.AddVertex(v);
  }
  // The bound i + 2 skips an incomplete last triangle: 7 indices give two triangles and the
  // seventh is ignored.
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    list.AddTriangle(base + m.indices[i], base + m.indices[i + 1], base + m.indices[i + 2]);
  }
}

}  // namespace Engine
