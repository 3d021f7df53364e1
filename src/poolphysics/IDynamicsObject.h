#pragma once
// IDynamicsObject: the moving items of the pool engine (the balls).

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/IDynamics.h"

namespace Orvane::PoolPhysics {

class IDynamicsObject : public virtual IDynamics<FixedMath::Fix64, FixedMath::Fix64Vec3> {
 protected:
  IDynamicsObject() = default;
  IDynamicsObject(const IDynamicsObject&) = default;
  IDynamicsObject& operator=(const IDynamicsObject&) = default;
};

}  // namespace Orvane::PoolPhysics
