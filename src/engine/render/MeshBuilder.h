#pragma once
// MeshBuilder: the generic meshes the scenes are made of, each centred on
// its own origin, with normals and texture coordinates.

#include <memory>
#include <vector>

#include "engine/Vector2.h"
#include "engine/render/Mesh.h"

namespace Engine {

class MeshBuilder {
 public:
  MeshBuilder() = delete;

  // A flat rectangle in the x-z plane facing +y, uv 0..1 over it.
  static std::shared_ptr<Mesh> Plane(float width, float depth);
  // A box of the given full size.
  static std::shared_ptr<Mesh> Box(Vector3 size);
  // A sphere: rings from pole to pole, segments around +y. Its uv wraps u
  // around the equator and v from the bottom pole (0) to the top (1).
  static std::shared_ptr<Mesh> Sphere(float radius, int rings, int segments);
  // A disc in the x-z plane facing +y.
  static std::shared_ptr<Mesh> Disc(float radius, int segments);
  // A closed cylinder along +z from z = 0 to z = length, radius r0 at 0 and r1 at length.
  static std::shared_ptr<Mesh> Cylinder(float r0, float r1, float length, int segments);
  // A wall standing on the x-z plane along a polyline of (x, z) points:
  // the strip between the points and the same points moved by offset to
  // their left, raised to height (with a top face and the sides).
  static std::shared_ptr<Mesh> Extrude(const std::vector<Vector2>& polyline, float thickness, float height);
};

}  // namespace Engine
