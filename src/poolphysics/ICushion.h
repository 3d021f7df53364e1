#pragma once
// ICushion: marks an item of the pool engine's "Cushion" layer.

#include "poolphysics/ICushionPhysics.h"
#include "poolphysics/IPhysicsObject.h"

namespace Orvane::PoolPhysics {

class ICushion : public virtual IPhysicsObject, public virtual ICushionPhysics<IPhysicsObject> {
 public:
  ICushion* AsCushion() override { return this; }
  const ICushion* AsCushion() const override { return this; }

 protected:
  ICushion() = default;
  ICushion(const ICushion&) = default;
  ICushion& operator=(const ICushion&) = default;
};

}  // namespace Orvane::PoolPhysics
