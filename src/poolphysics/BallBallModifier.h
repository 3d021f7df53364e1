#pragma once
// BallBallModifier: a collision modifier of the contacts between two balls.

#include "poolphysics/CollisionModifierT.h"
#include "poolphysics/IBall.h"

namespace Orvane::PoolPhysics {

class BallBallModifier : public CollisionModifierT<IBall, IBall> {
 protected:
  BallBallModifier() = default;
};

}  // namespace Orvane::PoolPhysics
