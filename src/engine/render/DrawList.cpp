/*
 * Collects mesh items and ranges of one shared index stream, then fixes their order for drawing.
 * At most one stream item is open, and it is the last in items_; its index count is known only
 * once it is closed, so every operation that adds or reorders items closes it first.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

namespace Engine {

void DrawList::Clear() {
  vertices_.clear();
  indices_.clear();
  items_.clear();
  streamOpen_ = false;
  clipped_ = false;
}

void DrawList::SetClip(const Rect* clip) {
  clipped_ = clip != nullptr;
  clip_ = clip != nullptr ? *clip : Rect{};
}

void DrawList::FinishInOrder() { CloseStream(); }

void DrawList::AddTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  indices_.push_back(a);
  indices_.push_back(b);
  indices_.push_back(c);
}

void DrawList::AddQuad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
  AddTriangle(a, b, c);
  AddTriangle(a, c, d);
}

void DrawList::CloseStream() {
  if (!streamOpen_) return;
  DrawItem& item = items_.back();
  // An item begun at index 6 and closed at 18 gets 12 indices; one that received no triangles is
  // removed.
  item.indexCount = static_cast<std::uint32_t>(indices_.size()) - item.firstIndex;
  if (item.indexCount == 0) items_.pop_back();
  streamOpen_ = false;
}

void DrawList::BeginStream(const Material& material, std::uint64_t order) {
  CloseStream();
  DrawItem item;
  // Only the address is kept, and Finish reads through it, so the material must outlive the item.
  item.material = &material;
  item.firstIndex = static_cast<std::uint32_t>(indices_.size());
  item.order = order;
  item.clipped = clipped_;
  item.clip = clip_;
  items_.push_back(item);
  streamOpen_ = true;
}

void DrawList::AddMesh(const Mesh& mesh, const Matrix4x4& model, const Material& material, std::uint64_t order) {
  // Without this, items_.back() would be the mesh when the stream is closed later.
  CloseStream();
  DrawItem item;
  item.material = &material;
  item.mesh = &mesh;
  item.model = model;
  item.order = order;
  items_.push_back(item);
}

void DrawList::Finish(Vector3 eye, Vector3 forward) {
  CloseStream();
  for (DrawItem& item : items_) {
    // Stream items keep depth 0, so opaque ones sort ahead of opaque meshes whose origin is in
    // front of the eye.
    if (item.mesh == nullptr) continue;
    const Vector3 origin{item.model.At(0, 3), item.model.At(1, 3), item.model.At(2, 3)};
    item.depth = Vector3::Dot(origin - eye, forward);
  }
  // Opaque first, nearest first; then the blended kinds in their order. The
  // ties fall back on the order, and std::sort needs no buffer (unlike
  // stable_sort), so sorting allocates nothing.
  std::sort(items_.begin(), items_.end(), [](const DrawItem& a, const DrawItem& b) {
    const bool ao = a.material->blend == BlendMode::Opaque, bo = b.material->blend == BlendMode::Opaque;
    if (ao != bo) return ao;
    // Depth counts among opaque items only; blended ones go by order alone, whatever their
    // distance.
    if (ao && a.depth != b.depth) return a.depth < b.depth;
    return a.order < b.order;
  });
}

}  // namespace Engine
