#pragma once
// CollisionModifier: a pool modifier that hooks into the engine's two
// per-contact chains. Installing it appends its OnCollidingModifier to the
// engine's OnColliding chain (before each contact's response) and its
// WaitForCollidingModifier to the WaitForColliding chain (after it); each
// hook gets the two items and the time factor and normal by reference, and
// what it changes reaches the later stages of the same contact only.
// Uninstalling removes both handlers; so does destroying an installed one.

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/IPhysicsObject.h"
#include "poolphysics/PoolEngine.h"
#include "poolphysics/PoolModifier.h"

namespace Orvane::PoolPhysics {

class CollisionModifier : public PoolModifier {
 public:
  using Fix64 = FixedMath::Fix64;
  using Fix64Vec3 = FixedMath::Fix64Vec3;

  ~CollisionModifier() override;

  virtual void OnCollidingModifier(IPhysicsObject* main, IPhysicsObject* vice, Fix64& timeFactor,
                                   Fix64Vec3& normal) = 0;
  virtual void WaitForCollidingModifier(IPhysicsObject* main, IPhysicsObject* vice, Fix64& timeFactor,
                                        Fix64Vec3& normal) = 0;

 protected:
  CollisionModifier() = default;

  bool OnInstall(PoolEngine* engine) override;
  void OnUninstall(PoolEngine* engine) override;

 private:
  void RemoveHandlers(PoolEngine* engine);
};

}  // namespace Orvane::PoolPhysics
