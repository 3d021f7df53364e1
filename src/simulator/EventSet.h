#pragma once
// EventSet: the table simulator's forwarding modifier for two collision
// callbacks of a pool engine: onColliding, called before each contact is
// solved, and waitForColliding, called after it, each with the contact's two
// bodies. A callback is called only while it is set and only when both
// bodies are table bodies (PhysicsObject).
//
// Installing it adds one handler to the engine's after-solve chain, then one
// to its before-solve chain, and enables it; uninstalling (or destroying it)
// removes both and clears both callbacks.
//
// Main thread only.

#include <functional>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/IPhysicsObject.h"
#include "poolphysics/PhysicsObject.h"
#include "poolphysics/PoolEngine.h"
#include "poolphysics/PoolModifier.h"

namespace Orvane::PoolPhysics {

class EventSet : public PoolModifier {
 public:
  using Fix64 = FixedMath::Fix64;
  using Fix64Vec3 = FixedMath::Fix64Vec3;
  using Callback = std::function<void(PhysicsObject*, PhysicsObject*)>;

  EventSet() = default;
  ~EventSet() override;

  const Callback& OnColliding() const { return onColliding; }
  void SetOnColliding(Callback value) { onColliding = std::move(value); }
  const Callback& WaitForColliding() const { return waitForColliding; }
  void SetWaitForColliding(Callback value) { waitForColliding = std::move(value); }

 protected:
  bool OnInstall(PoolEngine* engine) override;
  void OnUninstall(PoolEngine* engine) override;

 private:
  void ForwardOnColliding(IPhysicsObject* main, IPhysicsObject* vice, Fix64& timeFactor, Fix64Vec3& normal);
  void ForwardWaitForColliding(IPhysicsObject* main, IPhysicsObject* vice, Fix64& timeFactor, Fix64Vec3& normal);

  Callback waitForColliding;
  Callback onColliding;
};

}  // namespace Orvane::PoolPhysics
