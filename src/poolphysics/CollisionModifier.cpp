/*
 * Subscribes a modifier's two contact hooks as a pair and detaches them through one removal
 * routine, shared by uninstalling and destruction, which must name the same members that
 * installing added.
 */
#include "poolphysics/CollisionModifier.h"

namespace Orvane::PoolPhysics {

CollisionModifier::~CollisionModifier() {
  // The derived part is gone: remove this level's handlers directly.
  if (PoolEngine* engine = Engine()) RemoveHandlers(engine);
}

bool CollisionModifier::OnInstall(PoolEngine* engine) {
  // Both entries are bound to this object's address, so they must not outlive it.
  engine->OnColliding.Add<&CollisionModifier::OnCollidingModifier>(this);
  engine->WaitForColliding.Add<&CollisionModifier::WaitForCollidingModifier>(this);
  return true;
}

void CollisionModifier::OnUninstall(PoolEngine* engine) { RemoveHandlers(engine); }

void CollisionModifier::RemoveHandlers(PoolEngine* engine) {
  engine->OnColliding.Remove<&CollisionModifier::OnCollidingModifier>(this);
  engine->WaitForColliding.Remove<&CollisionModifier::WaitForCollidingModifier>(this);
}

}  // namespace Orvane::PoolPhysics
