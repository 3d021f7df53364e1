#pragma once
// BallCushionModifier: a collision modifier of the contacts of a ball (main
// item) with a cushion (vice item).

#include "poolphysics/CollisionModifierT.h"
#include "poolphysics/IBall.h"
#include "poolphysics/ICushion.h"

namespace Orvane::PoolPhysics {

class BallCushionModifier : public CollisionModifierT<IBall, ICushion> {
 protected:
  BallCushionModifier() = default;
};

}  // namespace Orvane::PoolPhysics
