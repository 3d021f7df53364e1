#pragma once
// PoolModifier: the base of every object that hooks into a pool engine:
// the simulator's modifiers and the match rules' shot recorders. It starts
// enabled and on no engine; Install(engine) runs OnInstall once per change
// of engine and returns its result; Uninstall() runs OnUninstall once and
// forgets the engine.

#include "poolphysics/IPhysicsObject.h"
#include "poolphysics/IPoolModifier.h"
#include "poolphysics/Modifier.h"
#include "poolphysics/PoolEngine.h"

namespace Orvane::PoolPhysics {

class PoolModifier : public Modifier<PoolEngine, IPhysicsObject>, public IPoolModifier {
 public:
  ~PoolModifier() override = default;

  PoolEngine* Engine() const override { return Modifier<PoolEngine, IPhysicsObject>::Engine(); }

 protected:
  PoolModifier() = default;
};

}  // namespace Orvane::PoolPhysics
