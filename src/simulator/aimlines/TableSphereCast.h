#pragma once
// TableSphereCast: the sphere cast of the aim lines against the table's own
// geometry, for the display points that carry a line on into a pocket.
//
// What it covers, and nothing else:
//   - every cushion's polyline (its fixed-point points, converted to double),
//     each segment a wall of unlimited height, solid from both sides; the
//     sphere meets a segment when its centre comes within the radius of the
//     segment (the side of the wall or one of its two end points);
//   - every pocket as the inside wall of its cup: a vertical circle of the
//     pocket's capture radius around its position. The sphere meets it from
//     the inside, where its centre comes to (capture radius - radius) from
//     the pocket's axis on the way out; a sphere coming from outside rolls
//     over the rim into the cup and meets the far side. A cup no wider than
//     the sphere is left out.
// Balls, the cloth and anything that is not a cushion or a pocket are not
// part of the cast. The geometry is the table plane (x, z): only the
// horizontal part of the direction moves the sphere towards a wall, and the
// distance is measured along the whole direction. As with a cast of the
// engine's physics, a cushion segment the sphere already overlaps at the
// origin is not reported.
//
// The distance is unlimited. A zero direction, a negative or non-finite
// radius or origin, or a direction without horizontal part finds nothing.
// Every result is finite. Display use only: nothing here feeds back into
// the table simulation.
//
// Main thread only; allocates nothing.

#include <span>

#include "engine/Vector3.h"
#include "poolphysics/Cushion.h"
#include "poolphysics/IPhysicsObject.h"
#include "poolphysics/Pocket.h"

namespace Orvane::PoolPhysics::AimLines {

class TableSphereCast {
 public:
  struct Hit {
    // Along the normalised direction, from the origin to the sphere's centre
    // at the contact.
    float distance = 0.0f;
    // The cushion or the pocket met.
    IPhysicsObject* collider = nullptr;
  };

  TableSphereCast() = delete;

  // Against the given cushions and pockets (null entries are skipped).
  static bool Cast(std::span<Cushion* const> cushions, std::span<Pocket* const> pockets, Engine::Vector3 origin,
                   Engine::Vector3 direction, float radius, Hit& hit);
  // Against the cushions and pockets of the scene's table simulator; false
  // when the scene has none.
  static bool CastOnTable(Engine::Vector3 origin, Engine::Vector3 direction, float radius, Hit& hit);
};

}  // namespace Orvane::PoolPhysics::AimLines
