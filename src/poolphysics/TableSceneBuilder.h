#pragma once
// TableSceneBuilder: makes the scene objects of a pool table from its layout.
//
// Under one root object named after the table: one object per cushion
// (a Cushion with the layout's polyline and collision index, its object at
// the origin, since the points are in table coordinates), one per pocket (a
// Pocket with the layout's position, size factor and collision index, its
// object at the pocket's position), one per ball (a Ball with the layout's
// id, its object placed at the layout's position, from which the ball takes
// its simulated position when it is created), and the striker (a CueStriker
// attached to the object of the layout's striker ball). The builder keeps
// the layout's order in every list.
//
// Needs a running runtime. Run inside a scene builder (activation held back),
// the bodies are created once the whole scene is built; run outside one, each
// body is created as it is added.

#include <vector>

#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "fixedmath/Region3/FixRegion3.h"
#include "poolphysics/Ball.h"
#include "poolphysics/CueStriker.h"
#include "poolphysics/Cushion.h"
#include "poolphysics/Pocket.h"
#include "poolphysics/TableLayout.h"

namespace Orvane::PoolPhysics {

class TableSceneBuilder {
 public:
  struct TableObjects {
    Engine::SceneObject* root = nullptr;
    std::vector<Ball*> balls;
    std::vector<Cushion*> cushions;
    std::vector<Pocket*> pockets;
    CueStriker* striker = nullptr;
    // The ball-in-hand region of ball centres, before the ball radius is
    // taken off (each corner converted from single precision).
    FixedMath::Region3::FixRegion3 ballInHandRegion;
  };

  TableSceneBuilder() = delete;

  // Makes the table's objects under parent (a root object when null).
  static TableObjects Build(const TableLayout& layout, Engine::Transform* parent = nullptr);
};

}  // namespace Orvane::PoolPhysics
