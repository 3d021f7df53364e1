#pragma once
// IPocket: marks an item of the pool engine's "Pocket" layer.

#include "poolphysics/IPhysicsObject.h"
#include "poolphysics/IPocketPhysics.h"

namespace Orvane::PoolPhysics {

class IPocket : public virtual IPhysicsObject, public virtual IPocketPhysics<IPhysicsObject> {
 protected:
  IPocket() = default;
  IPocket(const IPocket&) = default;
  IPocket& operator=(const IPocket&) = default;
};

}  // namespace Orvane::PoolPhysics
