#pragma once
// PhysicsWorldImpl: the state behind PhysicsWorld, shared by the physics
// library's own sources (never included by its users). It names the
// simulation library's types only by declaration.

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Handle.h"
#include "engine/Quaternion.h"
#include "engine/Vector3.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsLayers.h"
#include "engine/physics/SphereCastHit.h"

class btCollisionObject;

namespace Engine {

class Collider;
class Rigidbody;
class PhysicsReceiver;
class SceneObject;
class Transform;

class PhysicsWorldImpl {
 public:
  PhysicsWorldImpl();
  PhysicsWorldImpl(const PhysicsWorldImpl&) = delete;
  PhysicsWorldImpl& operator=(const PhysicsWorldImpl&) = delete;
  ~PhysicsWorldImpl();

  void Add(Rigidbody& body);
  void Remove(Rigidbody& body);
  void Add(Collider& collider);
  void Remove(Collider& collider);
  // Something about the bodies or colliders changed that the next step (or
  // query) must take in.
  void MarkChanged() { changed_ = true; }

  void FixedStep(float dt);

  Vector3 Gravity() const { return gravity_; }
  void SetGravity(Vector3 gravity);
  PhysicsLayers& Layers() { return layers_; }
  void IgnoreLayerCollision(int a, int b, bool ignore);

  std::optional<SphereCastHit> SphereCast(Vector3 origin, float radius, Vector3 direction, float maxDistance,
                                          std::uint32_t mask, QueryTriggers triggers);
  std::vector<Collider*> OverlapSphere(Vector3 centre, float radius, std::uint32_t mask, QueryTriggers triggers);

  Rigidbody* AttachedBody(const Collider& collider) const;

  struct BodyRecord;
  struct ColliderRecord;

 private:
  struct Bullet;
  struct Pair;
  struct Chunk;
  struct Event;

  // Step stages (see PhysicsWorld.h).
  void TakeInChanges(bool poses);
  void AssignOwners();
  void BuildCollider(ColliderRecord& record);
  void BuildBody(BodyRecord& record);
  void TearDownCollider(ColliderRecord& record);
  void TearDownBody(BodyRecord& record);
  void LeaveWorld(ColliderRecord& record);
  // Takes in the transforms moved since the last step (all: bodies and
  // every collider object; otherwise the triggers that bodies carry).
  void SyncPosesIn(bool all);
  void WritePosesBack();
  void CollectPairs();
  void RunDelivery();
  void Deliver(const Event& event);
  void Dispatch(const Event& event);
  template <class F>
  void ToReceivers(Collider& self, F&& call);
  template <class F>
  void ToObject(SceneObject& object, F&& call);

  ColliderRecord* ColliderOf(const btCollisionObject* object, int childIndex) const;
  void CollectOverlaps(Vector3 centre, float radius, std::uint32_t mask, QueryTriggers triggers,
                       std::vector<ColliderRecord*>& out);

  std::unique_ptr<Bullet> bt_;
  PhysicsLayers layers_;
  Vector3 gravity_{0.0f, -9.81f, 0.0f};
  bool changed_ = false;
  bool matrixChanged_ = false;
  bool delivering_ = false;

  std::vector<std::unique_ptr<BodyRecord>> bodies_;
  std::vector<std::unique_ptr<ColliderRecord>> colliders_;

  // Per-step scratch, kept with its capacity so that a warm step allocates
  // nothing.
  std::vector<Chunk> chunks_;
  std::vector<ContactPoint> rawContacts_;
  std::vector<Pair> pairs_;      // the overlapping pairs of the last step
  std::vector<Pair> nextPairs_;  // those of the step being taken
  std::vector<Event> events_;
  std::vector<ContactPoint> contacts_;
  std::vector<ContactPoint> flipped_;
  std::vector<ColliderRecord*> overlaps_;
};

}  // namespace Engine
