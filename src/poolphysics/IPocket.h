#pragma once
// IPocket: marks an item of the pool engine's "Pocket" layer.

#include "poolphysics/IPhysicsObject.h"
#include "poolphysics/IPocketPhysics.h"

namespace Orvane::PoolPhysics {

class IPocket : public virtual IPhysicsObject, public virtual IPocketPhysics<IPhysicsObject> {
 public:
  IPocket* AsPocket() override { return this; }
  const IPocket* AsPocket() const override { return this; }

 protected:
  IPocket() = default;
  IPocket(const IPocket&) = default;
  IPocket& operator=(const IPocket&) = default;
};

}  // namespace Orvane::PoolPhysics
