/*
 * Turns a list of points into a flat strip of quads. Collect has WorldPoints fill scratch_ with
 * the points in world space, walks them once, giving each point two vertices half a width to
 * either side, and then joins neighbouring pairs into quads. The buffer is shared by every Collect
 * on the same object, so two such calls must not overlap.
 */
#include "engine/render/LineRenderer.h"

#include "engine/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "fixedmath/Exceptions.h"

namespace Engine {

// The strip's vertices carry a constant up normal rather than the normal of their surface, so
// lighting starts switched off.
LineRenderer::LineRenderer() {
  SetWidths(1.0f, 1.0f);
  material_.lit = false;
}

void LineRenderer::SetPosition(std::size_t index, Vector3 position) {
  if (index >= positions_.size()) throw Orvane::ArgumentOutOfRangeException("index", "The line has no point of that index.");
  positions_[index] = position;
}

Vector3 LineRenderer::GetPosition(std::size_t index) const {
  if (index >= positions_.size()) throw Orvane::ArgumentOutOfRangeException("index", "The line has no point of that index.");
  return positions_[index];
}

// The multiplier goes back to 1 because WidthAt multiplies by it: a leftover 2 would turn a width
// of 3 into 6.
void LineRenderer::SetWidths(float startWidth, float endWidth) {
  widthCurve_ = Curve::Linear(0.0f, startWidth, 1.0f, endWidth);
  widthMultiplier_ = 1.0f;
}

void LineRenderer::WorldPoints(std::vector<Vector3>& into) const {
  into.clear();
  const Transform* t = GetTransform();
  for (const Vector3& p : positions_) into.push_back(useWorldSpace_ || t == nullptr ? p : t->TransformPoint(p));
  // With two points, closing the line would only retrace the same segment.
  if (loop_ && into.size() > 2) into.push_back(into.front());
}

void LineRenderer::Collect(DrawList& list, const Camera& camera, std::uint64_t order) const {
  WorldPoints(scratch_);
  const std::vector<Vector3>& pts = scratch_;
  const std::size_t n = pts.size();
  if (n < 2) return;
  float total = 0.0f;
  for (std::size_t i = 1; i < n; ++i) total += Vector3::Distance(pts[i - 1], pts[i]);
  const Transform* t = GetTransform();
  const Vector3 planeNormal = t != nullptr ? t->TransformDirection(Vector3::Forward()) : Vector3::Forward();
  const Transform* ct = camera.GetTransform();
  const Vector3 cameraPos = ct != nullptr ? ct->Position() : Vector3::Zero();
  const Vector3 cameraForward = ct != nullptr ? ct->Forward() : Vector3::Forward();

  list.BeginStream(material_, order);
  const std::uint32_t base = list.BaseVertex();
  float along = 0.0f;
  Vector3 lastSide = Vector3::Right();
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) along += Vector3::Distance(pts[i - 1], pts[i]);
    // The tangent: the mean direction of the two segments at the point; a
    // loop's ends share the tangent across the seam.
    Vector3 prev = i > 0 ? pts[i - 1] : (loop_ && n > 2 ? pts[n - 2] : pts[i]);
    Vector3 next = i + 1 < n ? pts[i + 1] : (loop_ && n > 2 ? pts[1] : pts[i]);
    Vector3 tangent = (next - prev).Normalized();
    Vector3 facing;
    if (alignment_ == Alignment::TransformZ) {
      facing = planeNormal;
    } else {
      // In perspective the view direction differs from point to point; in an orthographic view it
      // is the same everywhere.
      facing = camera.Orthographic() ? cameraForward : (pts[i] - cameraPos);
    }
    Vector3 side = Vector3::Cross(facing, tangent).Normalized();
    if (side == Vector3::Zero()) side = lastSide;  // the line runs along the view
    lastSide = side;
    // Points at 0, 3 and 4 units along give fractions 0, 0.75 and 1. When all points coincide the
    // total is 0, and the test avoids dividing by it.
    const float fraction = total > 0.0f ? along / total : 0.0f;
    const float half = WidthAt(fraction) * 0.5f;
    const float u = textureMode_ == TextureMode::Tile ? along : fraction;
    const Color color = gradient_.Evaluate(fraction);
    DrawVertex a, b;
    a.position = pts[i] - side * half;
    b.position = pts[i] + side * half;
    a.normal = b.normal = Vector3::Up();
    a.uv = {u, 0.0f};
    b.uv = {u, 1.0f};
    a.color = b.color = color;
    list.AddVertex(a);
    list.AddVertex(b);
  }
  // Point i owns vertices base + 2i and base + 2i + 1: with base 100, i = 1 joins 102, 104, 105
  // and 103.
  for (std::uint32_t i = 0; i + 1 < n; ++i) {
    const std::uint32_t k = base + i * 2;
    list.AddQuad(k, k + 2, k + 3, k + 1);
  }
}

}  // namespace Engine
