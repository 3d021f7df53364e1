#pragma once
// BallPocketModifier: a collision modifier of the contacts of a ball (main
// item) with a pocket (vice item).

#include "poolphysics/CollisionModifierT.h"
#include "poolphysics/IBall.h"
#include "poolphysics/IPocket.h"

namespace Orvane::PoolPhysics {

class BallPocketModifier : public CollisionModifierT<IBall, IPocket> {
 protected:
  BallPocketModifier() = default;
};

}  // namespace Orvane::PoolPhysics
