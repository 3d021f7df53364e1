#pragma once
// Physics: the rigid-body world of the running game, reached statically:
// gravity, the physics layers, and the sphere queries. Every call needs a
// PhysicsWorld to exist (InvalidOperationException otherwise).

#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Vector3.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/SphereCastHit.h"

namespace Engine {

class Collider;

// Whether a query reports trigger colliders.
enum class QueryTriggers { Ignore, Collide };

class Physics {
 public:
  Physics() = delete;

  // (0, -9.81, 0) unless set.
  static Vector3 Gravity();
  static void SetGravity(Vector3 gravity);

  // The layer table of the world (names, collision pairs, masks). A change
  // takes effect at the next step.
  static PhysicsLayers& Layers();
  static int NameToLayer(std::string_view name) { return Layers().NameToLayer(name); }
  static const std::string& LayerToName(int layer) { return Layers().Name(layer); }
  static std::uint32_t GetMask(std::initializer_list<std::string_view> names) { return Layers().GetMask(names); }
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b) { return !Layers().Collide(a, b); }

  // Sweeps a sphere from origin along direction (normalised here) for up to
  // maxDistance and returns the nearest collider of a layer in mask that it
  // touches. Colliders the sphere overlaps where it starts are passed over.
  // A negative or non-finite radius, a zero or non-finite direction, or a
  // negative or NaN maxDistance raises ArgumentException.
  static std::optional<SphereCastHit> SphereCast(Vector3 origin, float radius, Vector3 direction,
                                                 float maxDistance = std::numeric_limits<float>::infinity(),
                                                 std::uint32_t mask = PhysicsLayers::ALL,
                                                 QueryTriggers triggers = QueryTriggers::Ignore);
  // The colliders of a layer in mask that overlap the sphere, each once, in
  // the order they were created. A negative or non-finite radius, or a
  // non-finite centre, raises ArgumentException.
  static std::vector<Collider*> OverlapSphere(Vector3 centre, float radius, std::uint32_t mask = PhysicsLayers::ALL,
                                              QueryTriggers triggers = QueryTriggers::Ignore);
};

}  // namespace Engine
