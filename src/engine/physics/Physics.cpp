/*
 * Forwards the static physics calls to the implementation behind PhysicsWorld::Current, looked up
 * afresh on every call, so nothing is cached here that could outlive a world.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace Engine {

Vector3 Physics::Gravity() { return PhysicsWorld::Current().Gravity(); }
void Physics::SetGravity(Vector3 gravity) { PhysicsWorld::Current().SetGravity(gravity); }
PhysicsLayers& Physics::Layers() { return PhysicsWorld::Current().Layers(); }
// The world's method also flags the table as changed. Objects got their filter masks when they
// were added, so they must be rebuilt to follow the new table.
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  PhysicsWorld::Current().IgnoreLayerCollision(a, b, ignore);
}

std::optional<SphereCastHit> Physics::SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                                 std::uint32_t mask, QueryTriggers triggers) {
  return PhysicsWorld::Current().SphereCast(origin, radius, direction, maxDistance, mask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 centre, float radius, std::uint32_t mask,
                                              QueryTriggers triggers) {
  return PhysicsWorld::Current().OverlapSphere(centre, radius, mask, triggers);
}

}  // namespace Engine
