/*
 * Generates simple shapes as indexed triangle meshes. Every shape adds its vertices through
 * AddVertex, directly or by way of AddQuad, which keeps positions, normals and texture coordinates
 * equal in number, as Mesh::Validate requires. Round shapes repeat their first column of vertices
 * at the end, so neighbouring indices can be joined without wrapping round.
 */
#include "engine/render/MeshBuilder.h"

#include <cmath>
#include <cstdint>

namespace Engine {

namespace {

constexpr float kTau = 6.2831853f;

// Returns the new vertex's index, from which callers work out the indices of the vertices that
// follow.
std::uint32_t AddVertex(Mesh& m, Vector3 p, Vector3 n, Vector2 uv) {
  m.positions.push_back(p);
  m.normals.push_back(n);
  m.uvs.push_back(uv);
  return static_cast<std::uint32_t>(m.positions.size() - 1);
}

// The corners must go round the quad in order, since it is split along the diagonal from a to c.
// The normal is stored as given and not derived from the corners, so the caller must keep the two
// in agreement.
void AddQuad(Mesh& m, Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
  const std::uint32_t i = AddVertex(m, a, n, {0, 0});
  AddVertex(m, b, n, {1, 0});
  AddVertex(m, c, n, {1, 1});
  AddVertex(m, d, n, {0, 1});
  m.indices.insert(m.indices.end(), {i, i + 1, i + 2, i, i + 2, i + 3});
}

}  // namespace

std::shared_ptr<Mesh> MeshBuilder::Plane(float width, float depth) {
  auto m = std::make_shared<Mesh>();
  const float x = width * 0.5f, z = depth * 0.5f;
  AddQuad(*m, {-x, 0, -z}, {x, 0, -z}, {x, 0, z}, {-x, 0, z}, Vector3::Up());
  return m;
}

// Faces share no vertices, because each corner needs a different normal on each of its three
// faces: 24 vertices in all.
std::shared_ptr<Mesh> MeshBuilder::Box(Vector3 size) {
  auto m = std::make_shared<Mesh>();
  const float x = size.x * 0.5f, y = size.y * 0.5f, z = size.z * 0.5f;
  AddQuad(*m, {-x, y, -z}, {x, y, -z}, {x, y, z}, {-x, y, z}, {0, 1, 0});
  AddQuad(*m, {-x, -y, z}, {x, -y, z}, {x, -y, -z}, {-x, -y, -z}, {0, -1, 0});
  AddQuad(*m, {x, -y, -z}, {x, -y, z}, {x, y, z}, {x, y, -z}, {1, 0, 0});
  AddQuad(*m, {-x, -y, z}, {-x, -y, -z}, {-x, y, -z}, {-x, y, z}, {-1, 0, 0});
  AddQuad(*m, {x, -y, z}, {-x, -y, z}, {-x, y, z}, {x, y, z}, {0, 0, 1});
  AddQuad(*m, {-x, -y, -z}, {x, -y, -z}, {x, y, -z}, {-x, y, -z}, {0, 0, -1});
  return m;
}

// Rows run from the bottom pole (v = 0) to the top (v = 1). Both counts must be at least 1, as
// each is a divisor. The last column lies on the first but has u = 1 instead of 0, so a texture
// does not run backwards across the seam.
std::shared_ptr<Mesh> MeshBuilder::Sphere(float radius, int rings, int segments) {
  auto m = std::make_shared<Mesh>();
  for (int r = 0; r <= rings; ++r) {
    const float v = static_cast<float>(r) / static_cast<float>(rings);
    const float polar = (1.0f - v) * kTau * 0.5f;  // 0 at the top pole
    for (int s = 0; s <= segments; ++s) {
      const float u = static_cast<float>(s) / static_cast<float>(segments);
      const float around = u * kTau;
      const Vector3 n{std::sin(polar) * std::sin(around), std::cos(polar), std::sin(polar) * std::cos(around)};
      AddVertex(*m, n * radius, n, {u, v});
    }
  }
  const auto row = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t r = 0; r < static_cast<std::uint32_t>(rings); ++r) {
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      // With 4 segments a row holds 5 vertices, so r = 1, s = 2 joins 7, 8, 13 and 12. At the
      // poles one triangle of each quad has no area, because a whole row meets in one point.
      const std::uint32_t a = r * row + s, b = a + 1, c = a + row + 1, d = a + row;
      m->indices.insert(m->indices.end(), {a, b, c, a, c, d});
    }
  }
  return m;
}

std::shared_ptr<Mesh> MeshBuilder::Disc(float radius, int segments) {
  auto m = std::make_shared<Mesh>();
  const std::uint32_t centre = AddVertex(*m, Vector3::Zero(), Vector3::Up(), {0.5f, 0.5f});
  for (int s = 0; s <= segments; ++s) {
    const float a = static_cast<float>(s) / static_cast<float>(segments) * kTau;
    AddVertex(*m, {std::sin(a) * radius, 0, std::cos(a) * radius}, Vector3::Up(),
              {0.5f + 0.5f * std::sin(a), 0.5f + 0.5f * std::cos(a)});
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
    // With 4 segments the centre is 0 and the rim is 1 to 5, so the last triangle is 0, 4, 5.
    m->indices.insert(m->indices.end(), {centre, centre + 1 + s, centre + 2 + s});
  }
  return m;
}

// Runs along +z from radius r0 at z = 0 to r1 at the given length. Side normals point straight out
// from the axis even when the radii differ.
std::shared_ptr<Mesh> MeshBuilder::Cylinder(float r0, float r1, float length, int segments) {
  auto m = std::make_shared<Mesh>();
  for (int s = 0; s <= segments; ++s) {
    const float u = static_cast<float>(s) / static_cast<float>(segments);
    const float a = u * kTau;
    const Vector3 n{std::cos(a), std::sin(a), 0.0f};
    AddVertex(*m, {n.x * r0, n.y * r0, 0.0f}, n, {u, 0});
    AddVertex(*m, {n.x * r1, n.y * r1, length}, n, {u, 1});
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
    // Each column adds a near and a far vertex, so column s starts at 2s.
    const std::uint32_t a = s * 2;
    m->indices.insert(m->indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
  }
  // The end caps.
  for (int end = 0; end < 2; ++end) {
    const float z = end == 0 ? 0.0f : length, r = end == 0 ? r0 : r1;
    const Vector3 n{0, 0, end == 0 ? -1.0f : 1.0f};
    // Caps get vertices of their own, since their normals run along z. All of them share one
    // texture coordinate, so a cap shows a single texture colour.
    const std::uint32_t c = AddVertex(*m, {0, 0, z}, n, {0.5f, 0.5f});
    for (int s = 0; s <= segments; ++s) {
      const float a = static_cast<float>(s) / static_cast<float>(segments) * kTau;
      AddVertex(*m, {std::cos(a) * r, std::sin(a) * r, z}, n, {0.5f, 0.5f});
    }
    for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
      m->indices.insert(m->indices.end(), {c, c + 1 + s, c + 2 + s});
    }
  }
  return m;
}

std::shared_ptr<Mesh> MeshBuilder::Extrude(const std::vector<Vector2>& polyline, float thickness, float height) {
  auto m = std::make_shared<Mesh>();
  // Written as i + 1 < size so that an empty polyline does not wrap below zero; fewer than two
  // points give an empty mesh.
  for (std::size_t i = 0; i + 1 < polyline.size(); ++i) {
    const Vector2 a = polyline[i], b = polyline[i + 1];
    const Vector2 d = (b - a).Normalized();
    // The direction turned a quarter: a segment from (0, 0) to (4, 0) has left (0, 1), so a
    // thickness of 0.5 puts its far side at z = 0.5. The polyline itself is one edge of the wall,
    // not its middle.
    const Vector2 left{-d.y, d.x};
    const Vector2 a2 = a + left * thickness, b2 = b + left * thickness;
    const Vector3 p0{a.x, 0, a.y}, p1{b.x, 0, b.y}, q0{a2.x, 0, a2.y}, q1{b2.x, 0, b2.y};
    const Vector3 up{0, height, 0};
    // Each segment gets a top and two long sides, with no underside or end faces.
    AddQuad(*m, p0 + up, p1 + up, q1 + up, q0 + up, Vector3::Up());
    AddQuad(*m, p0, p1, p1 + up, p0 + up, Vector3{-left.x, 0, -left.y});
    AddQuad(*m, q1, q0, q0 + up, q1 + up, Vector3{left.x, 0, left.y});
  }
  return m;
}

}  // namespace Engine
