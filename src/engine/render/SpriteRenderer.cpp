/*
 * Streams one textured quad per sprite. The corners are laid out in local space from size and
 * pivot, then moved to world space by the object's transform, or used as they stand when there is
 * none.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/Transform.h"
#include "engine/render/DrawList.h"

namespace Engine {

SpriteRenderer::SpriteRenderer() {
  material_.blend = BlendMode::Blended;
  material_.lit = false;
}

void SpriteRenderer::Collect(DrawList& list, const Camera&, std::uint64_t order) const {
  const Transform* t = GetTransform();
  // The pivot lands on the local origin: a size of (2, 1) with pivot (0.5, 0.5) spans x from -1 to
  // 1 and y from -0.5 to 0.5.
  const float x0 = -pivot_.x * size_.x, y0 = -pivot_.y * size_.y;
  const Vector3 corners[4] = {{x0, y0, 0.0f}, {x0 + size_.x, y0, 0.0f}, {x0 + size_.x, y0 + size_.y, 0.0f}, {x0, y0 + size_.y, 0.0f}};
  const Vector2 uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  // The sprite's front looks along local -z, and its four vertices share this normal.
  const Vector3 normal = t != nullptr ? t->TransformDirection(-Vector3::Forward()) : -Vector3::Forward();
  list.BeginStream(material_, order);
  const std::uint32_t base = list.BaseVertex();
  for (int i = 0; i < 4; ++i) {
    DrawVertex v;
    v.position = t != nullptr ? t->TransformPoint(corners[i]) : corners[i];
    v.normal = normal;
    v.uv = uvs[i];
    list.AddVertex(v);
  }
  list.AddQuad(base, base + 1, base + 2, base + 3);
}

}  // namespace Engine
