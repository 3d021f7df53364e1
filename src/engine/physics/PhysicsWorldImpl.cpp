/*
 * Runs the rigid-body simulation on Bullet and keeps it in step with the scene's transforms. Add
 * makes a record but builds nothing; TakeInChanges later finds the owning body of a collider,
 * builds the collider shapes and then the bodies made of them. FixedStep takes in changes and
 * moved poses, steps Bullet once, writes poses back, gathers the touching pairs and compares them
 * with the previous step's to raise events. Queries use the same records. Components and Bullet
 * objects point at records by raw pointer, so a record must be detached from both before it is
 * erased.
 */
#include "engine/physics/PhysicsWorldImpl.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <utility>

#include "engine/Log.h"
#include "engine/SceneObject.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsReceiver.h"
#include "engine/physics/Rigidbody.h"
#include "fixedmath/Exceptions.h"

// Every source that sees the library's types agrees on single precision.
static_assert(sizeof(btScalar) == sizeof(float), "the rigid-body library must be built for single precision");

namespace Engine {

namespace {

// What a collision object of the world stands for, in its user index: a
// body (its user pointer a BodyRecord) or a collider of its own (static, or
// a trigger volume carried by a body; its user pointer a ColliderRecord).
// The flags tell the dispatcher which pairs can matter.
constexpr int KIND_BODY = 1;
constexpr int KIND_OWN = 2;
constexpr int FLAG_DYNAMIC = 4;   // a dynamic body
constexpr int FLAG_CARRIED = 8;   // a body, or a trigger a body carries
constexpr int FLAG_TRIGGER = 16;  // a trigger volume

// The longest sweep a query makes.
constexpr float MAX_QUERY_DISTANCE = 1.0e5f;
// Radius of a query sphere asked for with radius 0.
constexpr float MIN_QUERY_RADIUS = 1.0e-4f;
// The swept sphere of continuous collision, as a share of the ball's
// radius: smaller than the ball, so that the floor a ball rolls on never
// stops the sweep, large enough that a wall is never missed.
constexpr float SWEPT_RADIUS_SHARE = 0.8f;

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }

Vector3 Abs(Vector3 v) { return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)}; }
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Pairs of which neither side is a dynamic body, nor a trigger next to a
// body, can raise nothing: they are never tested.
class FilteringDispatcher : public btCollisionDispatcher {
 public:
  using btCollisionDispatcher::btCollisionDispatcher;
  // A kinematic body (1 | 8 = 9) against a static box (2) gives 11, with neither the dynamic nor
  // the trigger bit, and is dropped. The same body against a static trigger (2 | 16 = 18) gives
  // 27, which has the trigger and carried bits, and goes on to the library's own test.
  bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
    const int fa = a->getUserIndex();
    const int fb = b->getUserIndex();
    const bool dynamic = ((fa | fb) & FLAG_DYNAMIC) != 0;
    const bool triggered = ((fa | fb) & FLAG_TRIGGER) != 0 && ((fa | fb) & FLAG_CARRIED) != 0;
    if (!dynamic && !triggered) return false;
    return btCollisionDispatcher::needsCollision(a, b);
  }
};

}  // namespace

// The library objects of one world. The members are built in this order and destroyed in reverse:
// the dispatcher needs the configuration, and the world needs the dispatcher, broadphase and
// solver, so the world must stay below them.
struct PhysicsWorldImpl::Bullet {
  Bullet() {
    // A ball on a box (the floor, a wall, a domino, a trigger volume) is
    // the commonest contact: the library's own sphere-box test is far
    // cheaper than the general convex one it uses by default.
    boxSphere.m_swapped = true;
    // The table is looked up by the ordered pair of shape types, so both orders are registered;
    // the swapped one tells the algorithm that the box comes first.
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
  }
  btDefaultCollisionConfiguration configuration;
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox;
  btSphereBoxCollisionAlgorithm::CreateFunc boxSphere;
  FilteringDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  // One sphere serves all queries; its radius is set anew before each use.
  btSphereShape querySphere{1.0f};
  btCollisionObject queryObject;
};

// The world's side of one Rigidbody. It lives behind a unique_ptr, so its address holds while
// bodies_ grows, and the component, the Bullet body and the owned colliders can point to it.
struct PhysicsWorldImpl::BodyRecord {
  Handle<Rigidbody> handle;
  Rigidbody* body = nullptr;
  // Kept when the body is taken out of the world, so that BuildBody can read its velocities and
  // reuse it.
  std::unique_ptr<btRigidBody> rigid;
  // Null when the single part's shape is used directly; ColliderOf relies on this.
  std::unique_ptr<btCompoundShape> compound;
  // The index of a part here is also its child index in the compound.
  std::vector<ColliderRecord*> parts;  // solid colliders, in creation order
  Vector3 position;                    // the pose last taken or written
  Quaternion rotation;
  Vector3 preVelocity;  // linear velocity before the step
  int layer = 0;
  bool inWorld = false;
  bool dirty = true;
};

// The world's side of one Collider. A solid collider with an owner has a shape but no object of
// its own, as it is part of the body's shape; a static collider or a trigger has both.
struct PhysicsWorldImpl::ColliderRecord {
  Handle<Collider> handle;
  Collider* collider = nullptr;
  std::uint64_t serial = 0;
  BodyRecord* owner = nullptr;  // the body it belongs to
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;  // static or trigger collider
  Transform* parent = nullptr;                // the parent at the last owner search
  // The absolute scale the shape was built with; a different one at the next step forces a
  // rebuild.
  Vector3 scale;
  Vector3 position;  // the pose of a collider object of its own
  Quaternion rotation;
  int layer = 0;
  // For a part of a body this means that its shape is built and ready for BuildBody, not that an
  // object of its own was added.
  bool inWorld = false;
  bool trigger = false;
};

// The contact points of one manifold between colliders a and b (a created
// first), a run of rawContacts_; the normals point from b toward a.
struct PhysicsWorldImpl::Chunk {
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  // The index of the manifold, used to order chunks of the same pair.
  std::uint32_t order = 0;
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  ColliderRecord* ra = nullptr;
  ColliderRecord* rb = nullptr;
};

// Two colliders that touched in a step, a being the one created first. A pair is kept until the
// next step's comparison, and a record may be erased before then, so it holds handles and serials
// instead of record pointers.
struct PhysicsWorldImpl::Pair {
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  Handle<Collider> ca;
  Handle<Collider> cb;
  bool trigger = false;
  std::uint32_t firstPoint = 0;
  std::uint32_t pointCount = 0;
  Vector3 relativeVelocity;  // b's velocity minus a's, before the step
};

// One call to make to both sides of a pair. The contact fields are set for CollisionEnter alone
// and name a run of contacts_.
struct PhysicsWorldImpl::Event {
  enum class Kind { CollisionEnter, TriggerEnter, TriggerStay, TriggerExit };
  Kind kind = Kind::TriggerEnter;
  Handle<Collider> a;
  Handle<Collider> b;
  std::uint32_t firstContact = 0;
  std::uint32_t contactCount = 0;
  Vector3 relativeVelocity;
};

PhysicsWorldImpl::PhysicsWorldImpl() : bt_(std::make_unique<Bullet>()) {
  bt_->world.setGravity(ToBt(gravity_));
  // The query object is not added to the world; it is just handed to contactTest, so the
  // simulation does not see it.
  bt_->queryObject.setCollisionShape(&bt_->querySphere);
}

// Takes the objects out of Bullet and clears the back pointers of components that still exist, so
// that their later removal finds no record to use. Going through the handles skips components that
// are already gone.
PhysicsWorldImpl::~PhysicsWorldImpl() {
  for (auto& record : colliders_) {
    TearDownCollider(*record);
    if (Collider* c = record->handle.Get()) c->record_ = nullptr;
  }
  for (auto& record : bodies_) {
    TearDownBody(*record);
    if (Rigidbody* b = record->handle.Get()) {
      b->record_ = nullptr;
      b->body_ = nullptr;
    }
  }
}

// ---- registration -------------------------------------------------------

void PhysicsWorldImpl::Add(Rigidbody& body) {
  if (body.record_ != nullptr) return;
  auto record = std::make_unique<BodyRecord>();
  record->handle = &body;
  record->body = &body;
  body.record_ = record.get();
  bodies_.push_back(std::move(record));
  changed_ = true;
}

// Takes the body out and forgets its motion, so that it starts from rest when it is added again.
// Its colliders lose their owner and are torn down; with inWorld false, the next TakeInChanges
// rebuilds them under another body or as static ones. The Bullet body must leave the world before
// the record that owns it is erased.
void PhysicsWorldImpl::Remove(Rigidbody& body) {
  auto* record = static_cast<BodyRecord*>(body.record_);
  if (record == nullptr) return;
  body.velocity_ = Vector3::Zero();
  body.angularVelocity_ = Vector3::Zero();
  TearDownBody(*record);
  for (auto& c : colliders_) {
    if (c->owner == record) {
      c->owner = nullptr;
      TearDownCollider(*c);
    }
  }
  body.record_ = nullptr;
  body.body_ = nullptr;
  std::erase_if(bodies_, [record](const std::unique_ptr<BodyRecord>& r) { return r.get() == record; });
  changed_ = true;
}

void PhysicsWorldImpl::Add(Collider& collider) {
  if (collider.record_ != nullptr) return;
  auto record = std::make_unique<ColliderRecord>();
  record->handle = &collider;
  record->collider = &collider;
  record->serial = collider.serial_;
  collider.record_ = record.get();
  // Kept in creation order, which is the order of events and results.
  auto at = std::upper_bound(colliders_.begin(), colliders_.end(), record->serial,
                             [](std::uint64_t s, const std::unique_ptr<ColliderRecord>& r) { return s < r->serial; });
  colliders_.insert(at, std::move(record));
  changed_ = true;
  // Room for the contacts of a busy scene of this size, so that steps do
  // not grow the lists as the scene gets livelier.
  const std::size_t n = colliders_.size();
  // Reserving double the tested amount keeps this rare. At 10 colliders rawContacts_ gets room for
  // at least 320 points, so the test cannot succeed again before the 21st collider.
  if (rawContacts_.capacity() < 16 * n) {
    chunks_.reserve(16 * n);
    rawContacts_.reserve(32 * n);
    contacts_.reserve(32 * n);
    pairs_.reserve(16 * n);
    nextPairs_.reserve(16 * n);
    events_.reserve(16 * n);
    overlaps_.reserve(2 * n);
  }
}

void PhysicsWorldImpl::Remove(Collider& collider) {
  auto* record = static_cast<ColliderRecord*>(collider.record_);
  if (record == nullptr) return;
  // Its shape goes with the record: the body lets go of it first.
  if (record->owner != nullptr) TearDownBody(*record->owner);
  LeaveWorld(*record);
  collider.record_ = nullptr;
  std::erase_if(colliders_, [record](const std::unique_ptr<ColliderRecord>& r) { return r.get() == record; });
  changed_ = true;
}

// The owner is filled in by AssignOwners, so a collider that was just enabled gives null until a
// step or a query takes it in.
Rigidbody* PhysicsWorldImpl::AttachedBody(const Collider& collider) const {
  const auto* record = static_cast<const ColliderRecord*>(collider.record_);
  return record != nullptr && record->owner != nullptr ? record->owner->body : nullptr;
}

// ---- settings -------------------------------------------------------------

void PhysicsWorldImpl::SetGravity(Vector3 gravity) {
  if (!Finite(gravity)) throw Orvane::ArgumentException("Gravity must be finite.", "gravity");
  gravity_ = gravity;
  bt_->world.setGravity(ToBt(gravity));
  // The library passes new gravity on only to bodies that are awake in its world. This loop also
  // reaches those asleep, so that they fall by the new value once they wake.
  for (auto& record : bodies_) {
    if (record->rigid != nullptr && record->body->useGravity_) record->rigid->setGravity(ToBt(gravity));
  }
}

void PhysicsWorldImpl::IgnoreLayerCollision(int a, int b, bool ignore) {
  layers_.SetCollision(a, b, !ignore);
  // Group and mask are fixed when an object is added to Bullet, so the next TakeInChanges rebuilds
  // all colliders and bodies.
  matrixChanged_ = true;
  changed_ = true;
}

// ---- taking in changes ----------------------------------------------------

namespace {

// True as soon as destruction of the component or its object has begun, which can be while the
// component is still registered here.
bool Leaving(const Component& component) {
  const SceneObject* object = component.GetSceneObject();
  return component.IsDestroying() || object == nullptr || object->IsDestroying();
}

btTransform PoseOf(Vector3 position, Quaternion rotation) { return btTransform(ToBt(rotation), ToBt(position)); }

}  // namespace

// Takes a collider out of Bullet but keeps its record and its shape, since the owner's Bullet body
// may still point at that shape until it is rebuilt. Marking the owner dirty makes BuildBody
// gather its parts again.
void PhysicsWorldImpl::TearDownCollider(ColliderRecord& record) {
  if (record.object != nullptr) {
    if (record.inWorld) bt_->world.removeCollisionObject(record.object.get());
    record.object.reset();
  }
  if (record.owner != nullptr) record.owner->dirty = true;
  record.inWorld = false;
}

// Takes the body out of Bullet and marks it for BuildBody. It may be called repeatedly: inWorld
// guards against removing the body twice.
void PhysicsWorldImpl::TearDownBody(BodyRecord& record) {
  if (record.rigid != nullptr && record.inWorld) bt_->world.removeRigidBody(record.rigid.get());
  record.inWorld = false;
  record.dirty = true;
}

// Used when a collider goes for good or is disabled, in contrast to TearDownCollider, which also
// serves rebuilds and raises no events. Its pairs are dropped here, so that the next step's
// comparison does not report the same exit again.
void PhysicsWorldImpl::LeaveWorld(ColliderRecord& record) {
  const std::uint64_t serial = record.serial;
  TearDownCollider(record);
  bool queued = false;
  // The trigger pairs it was part of end now: both sides hear it leave.
  for (std::size_t i = 0; i < pairs_.size();) {
    Pair& pair = pairs_[i];
    if (pair.a != serial && pair.b != serial) {
      ++i;
      continue;
    }
    if (pair.trigger) {
      // Outside a delivery, events_ still holds the last step's events, already heard, so it is
      // emptied once before the first exit. During a delivery it is the list being walked and must
      // be kept.
      if (!delivering_ && !queued) {
        events_.clear();
        queued = true;
      }
      Event exit;
      exit.kind = Event::Kind::TriggerExit;
      exit.a = pair.ca;
      exit.b = pair.cb;
      events_.push_back(exit);
    }
    // The next pair moves into slot i, so i does not advance.
    pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(i));
  }
  // Outside a delivery the exits are heard at once; inside one, after the
  // events before them.
  if (queued) RunDelivery();
}

void PhysicsWorldImpl::RunDelivery() {
  delivering_ = true;
  // Resets the flag on every way out. Left set, it would make later exits outside a step wait in
  // events_ without being delivered.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{delivering_};
  // Handlers may queue more events (exits of colliders they take out).
  for (std::size_t k = 0; k < events_.size(); ++k) {
    // A copy, because a handler that queues an event may make the vector reallocate.
    const Event event = events_[k];
    Deliver(event);
  }
}

// Finds the nearest registered body for each collider, starting at its own object and going up
// through the parents. A body without a record, or one being destroyed, does not count, and the
// search goes on above it.
void PhysicsWorldImpl::AssignOwners() {
  for (auto& c : colliders_) {
    if (Leaving(*c->collider)) continue;
    Transform* transform = c->collider->GetTransform();
    BodyRecord* owner = nullptr;
    for (Transform* t = transform; t != nullptr && owner == nullptr; t = t->Parent()) {
      SceneObject& object = t->GetSceneObject();
      for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
        auto* body = dynamic_cast<Rigidbody*>(object.ComponentAt(i));
        if (body != nullptr && body->record_ != nullptr && !Leaving(*body)) {
          owner = static_cast<BodyRecord*>(body->record_);
          break;
        }
      }
    }
    // Remembered so that TakeInChanges can notice when the object is given another parent, which
    // sets no flag here.
    c->parent = transform->Parent();
    if (owner != c->owner) {
      // The old body lets go of the shape before it is rebuilt.
      if (c->owner != nullptr) TearDownBody(*c->owner);
      if (owner != nullptr) owner->dirty = true;
      TearDownCollider(*c);
      c->owner = owner;
      // A change of owner can turn a static collider with its own object into a part of a body, or
      // the reverse, so it has to be built again.
      c->collider->dirty_ = true;
    }
  }
}

// Builds the shape from the current size and scale. A solid collider with an owner stops there and
// leaves the rest to BuildBody; a static collider or a trigger also gets its own Bullet object.
// Either way the owner ends up dirty.
void PhysicsWorldImpl::BuildCollider(ColliderRecord& record) {
  Collider& collider = *record.collider;
  // A body holding the old shape lets go of it first.
  if (record.owner != nullptr) TearDownBody(*record.owner);
  TearDownCollider(record);
  Transform& transform = *collider.GetTransform();
  // Absolute values, so that a mirrored object still gives positive extents.
  record.scale = Abs(transform.LossyScale());
  record.shape.reset(collider.CreateShape(record.scale));
  record.trigger = collider.trigger_;
  record.layer = collider.GetSceneObject()->Layer();
  collider.dirty_ = false;
  if (record.owner != nullptr && !record.trigger) {
    // Part of its body's shape.
    record.owner->dirty = true;
    record.inWorld = true;
    return;
  }
  auto object = std::make_unique<btCollisionObject>();
  object->setCollisionShape(record.shape.get());
  record.position = transform.Position();
  record.rotation = transform.Rotation();
  // The centre is scaled, then rotated, then moved. At position (0, 1, 0) without rotation, centre
  // (0, 0.5, 0) and scale 2 give (0, 2, 0).
  const Vector3 centre = record.position + record.rotation * Vector3(collider.center_.x * record.scale.x,
                                                                     collider.center_.y * record.scale.y,
                                                                     collider.center_.z * record.scale.z);
  object->setWorldTransform(PoseOf(centre, record.rotation));
  object->setFriction(collider.material_.friction);
  object->setRollingFriction(collider.material_.rollingFriction);
  object->setRestitution(collider.material_.bounciness);
  // The address stays valid when colliders_ is reordered, because the vector moves the unique_ptrs
  // and not the records.
  object->setUserPointer(&record);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  int kind = KIND_OWN;
  if (record.trigger) {
    flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    kind |= FLAG_TRIGGER;
  }
  if (record.owner != nullptr) {
    // A trigger carried by a body: moved with it, kept awake.
    flags = btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    kind |= FLAG_CARRIED;
  }
  object->setCollisionFlags(flags);
  object->setUserIndex(kind);
  // The group is the bit of the collider's layer and the mask its row in the table: layer 3 has
  // group 8. Layer 31 uses the sign bit, which is harmless as long as the value is handled as
  // bits.
  const int group = static_cast<int>(1u << static_cast<unsigned>(record.layer));
  const int mask = static_cast<int>(layers_.CollisionMask(record.layer));
  // Shape and pose must be set by now, because the library computes the broadphase box while
  // adding the object.
  bt_->world.addCollisionObject(object.get(), group, mask);
  // The library skips a pair when both objects are inactive, so a static collider marked as
  // sleeping costs nothing next to a sleeping body. A carried trigger stays active and goes on
  // being tested.
  object->forceActivationState(record.owner != nullptr ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  record.object = std::move(object);
  record.inWorld = true;
}

// Puts a body together from the collider shapes already built and adds it to Bullet. It is used
// for the first build and for all later changes, so each setting below is written both ways, on
// and off. TakeInChanges must have run BuildCollider on the parts first.
void PhysicsWorldImpl::BuildBody(BodyRecord& record) {
  Rigidbody& body = *record.body;
  // A rebuilt body keeps its motion.
  Vector3 velocity = body.velocity_;
  Vector3 angular = body.angularVelocity_;
  // The Bullet body knows the motion after the last step, so it is preferred to the values in the
  // component. This must happen before the velocities are set again below.
  if (record.rigid != nullptr) {
    velocity = FromBt(record.rigid->getLinearVelocity());
    angular = FromBt(record.rigid->getAngularVelocity());
  }
  TearDownBody(record);
  record.dirty = false;
  body.rebuild_ = false;

  record.parts.clear();
  for (auto& c : colliders_) {
    // Parts follow the order of colliders_, which is creation order, so the first part, whose
    // material counts for the body, is the same on every rebuild.
    if (c->owner == &record && !c->trigger && c->inWorld && c->shape != nullptr) record.parts.push_back(c.get());
  }
  if (record.parts.empty()) {
    // Nothing to collide with: the body waits out of the world.
    body.body_ = nullptr;
    body.velocity_ = velocity;
    body.angularVelocity_ = angular;
    // As inWorld stays false, each TakeInChanges tries again, and the body comes in once it has a
    // solid collider.
    return;
  }
  Transform& transform = *body.GetTransform();
  record.position = transform.Position();
  record.rotation = transform.Rotation();
  record.layer = body.GetSceneObject()->Layer();

  btCollisionShape* shape = nullptr;
  ColliderRecord& first = *record.parts.front();
  const Vector3 firstCentre = first.collider->center_;
  // A lone shape centred on the body's own object needs no offset and can be used directly, which
  // saves the compound and lets sphere and box bodies use the special tests registered in Bullet.
  // An offset or a child object needs the compound to hold its local pose.
  if (record.parts.size() == 1 && first.collider->GetSceneObject() == body.GetSceneObject() &&
      firstCentre == Vector3::Zero()) {
    record.compound.reset();
    shape = first.shape.get();
  } else {
    record.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(record.parts.size()));
    const Quaternion inverse = record.rotation.Inverse();
    for (ColliderRecord* part : record.parts) {
      Transform& t = *part->collider->GetTransform();
      const Vector3 c = part->collider->center_;
      const Vector3 centre =
          t.Position() + t.Rotation() * Vector3(c.x * part->scale.x, c.y * part->scale.y, c.z * part->scale.z);
      // Takes the world centre into the body's frame. The part's scale is already in the centre
      // and in the shape, so the body's scale is not divided out. An unrotated body at (1, 0, 0)
      // with a part centred at (1, 2, 0) gets local (0, 2, 0).
      const Vector3 local = inverse * (centre - record.position);
      record.compound->addChildShape(PoseOf(local, inverse * t.Rotation()), part->shape.get());
    }
    shape = record.compound.get();
  }

  // Mass 0 gives the body infinite mass in Bullet, so contacts and forces cannot move it.
  const float mass = body.kinematic_ ? 0.0f : body.mass_;
  btVector3 inertia(0.0f, 0.0f, 0.0f);
  if (!body.kinematic_) shape->calculateLocalInertia(mass, inertia);
  if (record.rigid == nullptr) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    record.rigid = std::make_unique<btRigidBody>(info);
  } else {
    // The rigid body still points to its previous shape, so the new one must be set before it goes
    // back into the world.
    record.rigid->setCollisionShape(shape);
    record.rigid->setMassProps(mass, inertia);
  }
  btRigidBody& rigid = *record.rigid;
  rigid.setWorldTransform(PoseOf(record.position, record.rotation));
  // The interpolation pose is set to the same place, so that no movement is read out of the
  // difference between the two.
  rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
  rigid.setFriction(first.collider->material_.friction);
  rigid.setRollingFriction(first.collider->material_.rollingFriction);
  rigid.setRestitution(first.collider->material_.bounciness);
  rigid.setDamping(body.linearDamping_, body.angularDamping_);
  rigid.setUserPointer(&record);
  rigid.setUserIndex(KIND_BODY | FLAG_CARRIED | (body.kinematic_ ? 0 : FLAG_DYNAMIC));
  // Bullet marks a body of mass 0 as static, and a body that was kinematic until now still has
  // that flag. Both are cleared before the current state is set.
  int flags = rigid.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (body.kinematic_) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
  rigid.setCollisionFlags(flags);
  const int bodyFlags = rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
  // With this flag, adding the body or changing the world's gravity does not overwrite the body's
  // own gravity.
  rigid.setFlags(body.useGravity_ ? bodyFlags : bodyFlags | BT_DISABLE_WORLD_GRAVITY);

  float swept = 0.0f;
  if (body.continuous_ && !body.kinematic_) {
    for (ColliderRecord* part : record.parts) {
      const float r = part->collider->SweptRadius(part->scale);
      // Takes the smallest radius among the parts that have one. Radii 0.5 and 0.3 give a
      // threshold of 0.3 and a swept sphere of 0.3 * 0.8 = 0.24, so sweeping starts once the body
      // moves more than 0.3 in a step. At 0 the library does no sweep.
      if (r > 0.0f && (swept == 0.0f || r < swept)) swept = r;
    }
  }
  rigid.setCcdMotionThreshold(swept);
  rigid.setCcdSweptSphereRadius(swept * SWEPT_RADIUS_SHARE);

  const int group = static_cast<int>(1u << static_cast<unsigned>(record.layer));
  const int mask = static_cast<int>(layers_.CollisionMask(record.layer));
  bt_->world.addRigidBody(&rigid, group, mask);
  // Adding skips bodies that opted out of world gravity, so a reused body would keep its former
  // gravity unless zero is written here.
  rigid.setGravity(body.useGravity_ ? ToBt(gravity_) : btVector3(0.0f, 0.0f, 0.0f));
  if (body.kinematic_) {
    rigid.setLinearVelocity(btVector3(0.0f, 0.0f, 0.0f));
    rigid.setAngularVelocity(btVector3(0.0f, 0.0f, 0.0f));
    rigid.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    rigid.setLinearVelocity(ToBt(velocity));
    rigid.setAngularVelocity(ToBt(angular));
    // Forced, because the ordinary setter refuses to leave DISABLE_DEACTIVATION, and a body that
    // was kinematic before would then stay awake for good.
    rigid.forceActivationState(ACTIVE_TAG);
    rigid.setDeactivationTime(0.0f);
  }
  record.inWorld = true;
  body.body_ = &rigid;
}

// Brings the Bullet side up to date in a fixed order: leaving objects go first, then owners are
// assigned, then colliders are built, then bodies. Colliders must come before bodies, because
// building one marks its owner dirty and BuildBody uses the finished shape. Queries pass false for
// poses, which leaves out the scale comparison.
void PhysicsWorldImpl::TakeInChanges(bool poses) {
  // Bodies and colliders whose object is being destroyed leave now, not at
  // the end of the frame.
  for (auto& b : bodies_) {
    if (b->inWorld && Leaving(*b->body)) {
      TearDownBody(*b);
      // Cleared so that the component no longer reaches a body that is out of the world.
      b->body->body_ = nullptr;
      changed_ = true;
    }
  }
  // Walked by index, because LeaveWorld can run handlers that change colliders_, which would
  // invalidate an iterator.
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    ColliderRecord& c = *colliders_[i];
    if (c.inWorld && Leaving(*c.collider)) {
      LeaveWorld(c);
      changed_ = true;
    }
  }
  // A new parent may mean another owner but sets no flag, so the parents are compared here. One
  // difference is enough, since AssignOwners goes through all colliders.
  if (!changed_) {
    for (auto& c : colliders_) {
      Transform& t = *c->collider->GetTransform();
      if (t.Parent() != c->parent) {
        changed_ = true;
        break;
      }
    }
  }
  if (changed_) {
    AssignOwners();
    changed_ = false;
  }
  if (matrixChanged_) {
    for (auto& c : colliders_) c->collider->dirty_ = true;
    for (auto& b : bodies_) b->dirty = true;
    matrixChanged_ = false;
  }
  for (auto& c : colliders_) {
    if (Leaving(*c->collider)) continue;
    Collider& collider = *c->collider;
    SceneObject& object = *collider.GetSceneObject();
    bool rebuild = collider.dirty_ || !c->inWorld || collider.trigger_ != c->trigger;
    if (!rebuild && poses && Abs(collider.GetTransform()->LossyScale()) != c->scale) rebuild = true;
    // Only a collider with its own object is filtered by its own layer; a part of a body goes by
    // the layer of the body, checked below.
    if (!rebuild && c->object != nullptr && object.Layer() != c->layer) rebuild = true;
    if (rebuild) BuildCollider(*c);
  }
  for (auto& b : bodies_) {
    if (Leaving(*b->body)) continue;
    const bool relayered = b->inWorld && b->body->GetSceneObject()->Layer() != b->layer;
    // A body can be due here just because one of its colliders was rebuilt a moment ago.
    if (b->dirty || b->body->rebuild_ || relayered || !b->inWorld) BuildBody(*b);
  }
}

// Copies transforms moved by code into Bullet. Before the step, all is true and bodies, static
// colliders and triggers are looked at; after the step it is false and just the triggers carried
// by a body are moved.
void PhysicsWorldImpl::SyncPosesIn(bool all) {
  for (auto& b : bodies_) {
    if (!all) break;
    if (!b->inWorld) continue;
    Transform& t = *b->body->GetTransform();
    const Vector3 position = t.Position();
    const Quaternion rotation = t.Rotation();
    // Exact comparison works because WritePosesBack stores what it reads back from the transform,
    // so an untouched transform compares equal.
    if (position == b->position && rotation == b->rotation) continue;
    b->position = position;
    b->rotation = rotation;
    btRigidBody& rigid = *b->rigid;
    rigid.setWorldTransform(PoseOf(position, rotation));
    // A kinematic body keeps its old interpolation pose: Bullet derives its velocity from the
    // distance between that and the new pose, which lets it push what it meets. A dynamic body
    // must not gain speed from being moved, so its two poses are made equal.
    if (!b->body->kinematic_) {
      // Moved by code: a teleport.
      rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
      rigid.activate(true);
    }
    // The broadphase box follows at once, so that pairs and queries find the object at its new
    // place.
    bt_->world.updateSingleAabb(&rigid);
  }
  for (auto& c : colliders_) {
    if (!c->inWorld || c->object == nullptr || (!all && c->owner == nullptr)) continue;
    Transform& t = *c->collider->GetTransform();
    const Vector3 position = t.Position();
    const Quaternion rotation = t.Rotation();
    if (position == c->position && rotation == c->rotation) continue;
    c->position = position;
    c->rotation = rotation;
    const Vector3 k = c->collider->center_;
    const Vector3 centre = position + rotation * Vector3(k.x * c->scale.x, k.y * c->scale.y, k.z * c->scale.z);
    c->object->setWorldTransform(PoseOf(centre, rotation));
    bt_->world.updateSingleAabb(c->object.get());
  }
}

// Kinematic bodies are left out because their transform leads and Bullet follows; sleeping ones
// because they have no new pose.
void PhysicsWorldImpl::WritePosesBack() {
  for (auto& b : bodies_) {
    if (!b->inWorld || b->body->kinematic_ || !b->rigid->isActive()) continue;
    const btTransform& pose = b->rigid->getWorldTransform();
    Transform& t = *b->body->GetTransform();
    t.SetPosition(FromBt(pose.getOrigin()));
    t.SetRotation(FromBt(pose.getRotation()));
    // Read back, so that a later comparison sees only code's changes.
    b->position = t.Position();
    b->rotation = t.Rotation();
  }
}

// ---- the step -------------------------------------------------------------

void PhysicsWorldImpl::FixedStep(float dt) {
  // Also turns away NaN.
  if (!(dt > 0.0f)) return;
  TakeInChanges(true);
  SyncPosesIn(true);
  for (auto& b : bodies_) {
    // The solver changes velocities during the step, so the speed at which two bodies met has to
    // be saved beforehand.
    if (b->inWorld) b->preVelocity = FromBt(b->rigid->getLinearVelocity());
  }
  // With 0 substeps the library takes a single step of exactly dt and carries no leftover time
  // into the next call.
  bt_->world.stepSimulation(dt, 0, dt);
  WritePosesBack();
  // Carried triggers follow their objects' new poses.
  SyncPosesIn(false);
  CollectPairs();

  // Compare with the last step's pairs: both lists are sorted by (a, b).
  events_.clear();
  std::size_t i = 0;
  std::size_t j = 0;
  auto key = [](const Pair& p) { return std::pair(p.a, p.b); };
  // Merges the two sorted lists. With last pairs (1,2), (1,5) and new pairs (1,2), (3,4), the
  // first is in both and counts as staying, (1,5) is smaller than (3,4) and so is gone, and (3,4)
  // is new.
  while (i < pairs_.size() || j < nextPairs_.size()) {
    Event event;
    if (j == nextPairs_.size() || (i < pairs_.size() && key(pairs_[i]) < key(nextPairs_[j]))) {
      const Pair& gone = pairs_[i++];
      // The end of an ordinary contact raises no event; receivers hear only of its beginning.
      if (!gone.trigger) continue;
      event.kind = Event::Kind::TriggerExit;
      event.a = gone.ca;
      event.b = gone.cb;
    } else {
      const Pair& now = nextPairs_[j];
      const bool before = i < pairs_.size() && key(pairs_[i]) == key(now);
      if (before) ++i;
      ++j;
      event.a = now.ca;
      event.b = now.cb;
      if (now.trigger) {
        event.kind = before ? Event::Kind::TriggerStay : Event::Kind::TriggerEnter;
      } else {
        if (before) continue;
        event.kind = Event::Kind::CollisionEnter;
        event.firstContact = now.firstPoint;
        event.contactCount = now.pointCount;
        event.relativeVelocity = now.relativeVelocity;
      }
    }
    events_.push_back(event);
  }
  // Done before the delivery, because a handler that removes a collider makes LeaveWorld search
  // pairs_, which must then be this step's list. Swapping also keeps the memory of both vectors.
  std::swap(pairs_, nextPairs_);
  RunDelivery();
}

// Maps a Bullet object, and for a compound the child index, back to a collider record. An index of
// -1 on a compound gives null, which SphereCast uses to tell a compound body from an object of one
// collider.
PhysicsWorldImpl::ColliderRecord* PhysicsWorldImpl::ColliderOf(const btCollisionObject* object, int childIndex) const {
  const int kind = object->getUserIndex();
  if ((kind & KIND_OWN) != 0) return static_cast<ColliderRecord*>(object->getUserPointer());
  if ((kind & KIND_BODY) == 0) return nullptr;
  const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
  if (body->parts.empty()) return nullptr;
  if (body->compound == nullptr) return body->parts.front();
  if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= body->parts.size()) return nullptr;
  return body->parts[static_cast<std::size_t>(childIndex)];
}

// Turns Bullet's manifolds into nextPairs_, sorted by serial, with one entry per pair of colliders
// and its points in one run of contacts_. The sort makes the order of events independent of the
// order in which pairs stand in the dispatcher.
void PhysicsWorldImpl::CollectPairs() {
  chunks_.clear();
  rawContacts_.clear();
  btDispatcher& dispatcher = bt_->dispatcher;
  const int manifolds = dispatcher.getNumManifolds();
  for (int m = 0; m < manifolds; ++m) {
    const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
    const int count = manifold->getNumContacts();
    // A manifold can exist with no points, when just the bounding boxes overlap.
    if (count == 0) continue;
    const btCollisionObject* o0 = manifold->getBody0();
    const btCollisionObject* o1 = manifold->getBody1();
    // Every point the narrow phase keeps counts, small gaps included: the
    // solver acts on those in the same step (it lets a gap close, no more),
    // so this is the step whose velocities the contact changes. A compound
    // body's points may each lie on another of its colliders.
    for (int p = 0; p < count; ++p) {
      const btManifoldPoint& point = manifold->getContactPoint(p);
      ColliderRecord* r0 = ColliderOf(o0, point.m_index0);
      ColliderRecord* r1 = ColliderOf(o1, point.m_index1);
      if (r0 == nullptr || r1 == nullptr || r0 == r1) continue;
      // Neither side belongs to a body. Past this test, equal owners below mean the same body and
      // not two nulls.
      if (r0->owner == nullptr && r1->owner == nullptr) continue;
      if (r0->owner == r1->owner) continue;  // a body's trigger inside the body
      // normalWorldOnB points from body 1 toward body 0.
      Vector3 normal = FromBt(point.m_normalWorldOnB);
      // Puts the older collider first. If body 0 has serial 7 and body 1 serial 3, the normal
      // points from 3 toward 7; after the swap a is 3 and b is 7, and the flipped normal points
      // from b toward a.
      if (r0->serial > r1->serial) {
        std::swap(r0, r1);
        normal = -normal;
      }
      // Starts a new run when the manifold or the pair changes. Points of a compound body can
      // switch between its colliders, so one manifold may give several chunks.
      if (chunks_.empty() || chunks_.back().order != static_cast<std::uint32_t>(m) || chunks_.back().ra != r0 ||
          chunks_.back().rb != r1) {
        Chunk chunk;
        chunk.a = r0->serial;
        chunk.b = r1->serial;
        chunk.order = static_cast<std::uint32_t>(m);
        chunk.first = static_cast<std::uint32_t>(rawContacts_.size());
        chunk.ra = r0;
        chunk.rb = r1;
        chunks_.push_back(chunk);
      }
      ContactPoint contact;
      contact.point = (FromBt(point.getPositionWorldOnA()) + FromBt(point.getPositionWorldOnB())) * 0.5f;
      contact.normal = normal;
      contact.separation = point.getDistance();
      rawContacts_.push_back(contact);
      ++chunks_.back().count;
    }
  }
  // Brings the chunks of one pair together, so that the loop below can join them; runs from
  // different manifolds follow the manifold order.
  std::sort(chunks_.begin(), chunks_.end(), [](const Chunk& x, const Chunk& y) {
    if (x.a != y.a) return x.a < y.a;
    if (x.b != y.b) return x.b < y.b;
    return x.order < y.order;
  });
  nextPairs_.clear();
  contacts_.clear();
  for (std::size_t k = 0; k < chunks_.size();) {
    const Chunk& head = chunks_[k];
    Pair pair;
    pair.a = head.a;
    pair.b = head.b;
    pair.ca = head.ra->handle;
    pair.cb = head.rb->handle;
    pair.trigger = head.ra->trigger || head.rb->trigger;
    pair.firstPoint = static_cast<std::uint32_t>(contacts_.size());
    // A collider without a body is taken as standing still.
    const Vector3 va = head.ra->owner != nullptr ? head.ra->owner->preVelocity : Vector3::Zero();
    const Vector3 vb = head.rb->owner != nullptr ? head.rb->owner->preVelocity : Vector3::Zero();
    pair.relativeVelocity = vb - va;
    // Copies the points of all chunks of the pair one after another. If contacts_ holds 4 points
    // and the chunks have 2 and 3, the pair gets firstPoint 4 and pointCount 5.
    for (; k < chunks_.size() && chunks_[k].a == head.a && chunks_[k].b == head.b; ++k) {
      const auto begin = rawContacts_.begin() + static_cast<std::ptrdiff_t>(chunks_[k].first);
      contacts_.insert(contacts_.end(), begin, begin + static_cast<std::ptrdiff_t>(chunks_[k].count));
    }
    pair.pointCount = static_cast<std::uint32_t>(contacts_.size()) - pair.firstPoint;
    nextPairs_.push_back(pair);
  }
}

// ---- delivery -------------------------------------------------------------

template <class F>
void PhysicsWorldImpl::ToObject(SceneObject& object, F&& call) {
  // The count is read again on every turn, because a handler may add or remove components.
  for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
    Component* component = object.ComponentAt(i);
    if (component == nullptr || !component->IsActiveAndEnabled()) continue;
    auto* receiver = dynamic_cast<PhysicsReceiver*>(component);
    if (receiver == nullptr) continue;
    // An exception ends just this one call; the other receivers and the remaining events still get
    // their turn.
    try {
      call(*receiver);
    } catch (const std::exception& e) {
      Log::Error("Exception in a physics event of '" + component->Name() + "': " + e.what());
    } catch (...) {
      Log::Error("Unknown exception in a physics event of '" + component->Name() + "'.");
    }
  }
}

// Calls the receivers on the collider's own object, then those on its body's object. When both are
// the same object it is visited once, so no receiver there hears an event twice.
template <class F>
void PhysicsWorldImpl::ToReceivers(Collider& self, F&& call) {
  SceneObject* object = self.GetSceneObject();
  if (object == nullptr) return;
  // The body is looked up before the first handler runs, which may move
  // the collider out of the world.
  Rigidbody* body = AttachedBody(self);
  SceneObject* bodyObject = body != nullptr ? body->GetSceneObject() : nullptr;
  ToObject(*object, call);
  if (bodyObject != nullptr && bodyObject != object && bodyObject->IsAlive()) ToObject(*bodyObject, call);
}

// Decides whether an event still holds when its turn comes, since earlier handlers may have
// changed the world. Exits skip the world check because a collider that has just left is the usual
// reason for them; they still need both colliders to exist.
void PhysicsWorldImpl::Deliver(const Event& event) {
  Collider* a = event.a.Get();
  Collider* b = event.b.Get();
  if (a == nullptr || b == nullptr) return;
  if (event.kind != Event::Kind::TriggerExit) {
    // A collider that a handler took out of the world hears no more of
    // this step, nor is heard of.
    const auto* ra = static_cast<const ColliderRecord*>(a->record_);
    const auto* rb = static_cast<const ColliderRecord*>(b->record_);
    if (ra == nullptr || rb == nullptr || !ra->inWorld || !rb->inWorld) return;
  }
  Dispatch(event);
}

void PhysicsWorldImpl::Dispatch(const Event& event) {
  Collider* a = event.a.Get();
  Collider* b = event.b.Get();
  if (a == nullptr || b == nullptr) return;
  switch (event.kind) {
    case Event::Kind::TriggerEnter:
      ToReceivers(*a, [b](PhysicsReceiver& r) { r.OnTriggerEnter(*b); });
      if (Collider* still = event.a.Get()) ToReceivers(*b, [still](PhysicsReceiver& r) { r.OnTriggerEnter(*still); });
      break;
    case Event::Kind::TriggerStay:
      ToReceivers(*a, [b](PhysicsReceiver& r) { r.OnTriggerStay(*b); });
      if (Collider* still = event.a.Get()) ToReceivers(*b, [still](PhysicsReceiver& r) { r.OnTriggerStay(*still); });
      break;
    case Event::Kind::TriggerExit:
      ToReceivers(*a, [b](PhysicsReceiver& r) { r.OnTriggerExit(*b); });
      if (Collider* still = event.a.Get()) ToReceivers(*b, [still](PhysicsReceiver& r) { r.OnTriggerExit(*still); });
      break;
    case Event::Kind::CollisionEnter: {
      const auto first = static_cast<std::size_t>(event.firstContact);
      const auto count = static_cast<std::size_t>(event.contactCount);
      // Both messages are filled in before the first handler runs, so b's receivers get the bodies
      // and objects as they were when the delivery of this event began.
      Collision toA;
      toA.thisCollider = a;
      toA.collider = b;
      toA.rigidbody = AttachedBody(*b);
      toA.gameObject = b->GetSceneObject();
      toA.relativeVelocity = event.relativeVelocity;
      toA.contacts = std::span<const ContactPoint>(contacts_.data() + first, count);
      Collision toB;
      toB.thisCollider = b;
      toB.collider = a;
      toB.rigidbody = AttachedBody(*a);
      toB.gameObject = a->GetSceneObject();
      // Each side gets the other's velocity minus its own. If a rests and b moves at (0, -3, 0), a
      // is told (0, -3, 0) and b is told (0, 3, 0).
      toB.relativeVelocity = -event.relativeVelocity;
      flipped_.clear();
      for (std::size_t k = 0; k < count; ++k) {
        ContactPoint c = contacts_[first + k];
        // The stored normals point toward a, but a receiver expects them to point toward its own
        // collider.
        c.normal = -c.normal;
        flipped_.push_back(c);
      }
      toB.contacts = std::span<const ContactPoint>(flipped_.data(), flipped_.size());
      ToReceivers(*a, [&toA](PhysicsReceiver& r) { r.OnCollisionEnter(toA); });
      // The handlers of a may have destroyed either collider, and toB refers to both.
      if (event.a.Get() != nullptr && event.b.Get() != nullptr) {
        ToReceivers(*b, [&toB](PhysicsReceiver& r) { r.OnCollisionEnter(toB); });
      }
      break;
    }
  }
}

// ---- queries --------------------------------------------------------------

namespace {

// The filter shared by both queries. It works on whole Bullet objects, so for a body the layer
// tested is that of the body's object, not that of the single collider.
bool Accepts(const btCollisionObject* object, std::uint32_t mask, QueryTriggers triggers,
             const btCollisionObject* self) {
  if (object == self) return false;
  const int kind = object->getUserIndex();
  if ((kind & (KIND_BODY | KIND_OWN)) == 0) return false;
  if ((kind & FLAG_TRIGGER) != 0 && triggers == QueryTriggers::Ignore) return false;
  const btBroadphaseProxy* proxy = object->getBroadphaseHandle();
  if (proxy == nullptr) return false;
  // Read as unsigned bits, since the group of layer 31 is the sign bit.
  return (static_cast<std::uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
}

}  // namespace

// Fills out with the colliders that the sphere touches, sorted by serial and without repeats.
// SphereCast depends on this order for its binary search.
void PhysicsWorldImpl::CollectOverlaps(Vector3 centre, float radius, std::uint32_t mask, QueryTriggers triggers,
                                       std::vector<ColliderRecord*>& out) {
  struct Callback : btCollisionWorld::ContactResultCallback {
    const PhysicsWorldImpl& world;
    std::uint32_t mask;
    QueryTriggers triggers;
    const btCollisionObject* self;
    std::vector<ColliderRecord*>& out;
    Callback(const PhysicsWorldImpl& w, std::uint32_t m, QueryTriggers t, const btCollisionObject* s,
             std::vector<ColliderRecord*>& o)
        : world(w), mask(m), triggers(t), self(s), out(o) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      return Accepts(static_cast<const btCollisionObject*>(proxy->m_clientObject), mask, triggers, self);
    }
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper* w1, int, int index1) override {
      // The library can also report points across a small gap; a positive distance means that the
      // surfaces do not touch.
      if (point.getDistance() > 0.0f) return 0.0f;
      // The query sphere may come as either of the two objects, so the other one and its child
      // index are picked accordingly.
      const bool first = w0->getCollisionObject() == self;
      const btCollisionObject* other = first ? w1->getCollisionObject() : w0->getCollisionObject();
      ColliderRecord* record = world.ColliderOf(other, first ? index1 : index0);
      if (record != nullptr && (record->trigger ? triggers == QueryTriggers::Collide : true)) {
        out.push_back(record);
      }
      return 0.0f;
    }
  };
  out.clear();
  // A radius of 0 is raised to 0.0001, so that the sphere keeps some extent.
  bt_->querySphere.setUnscaledRadius(std::max(radius, MIN_QUERY_RADIUS));
  bt_->queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(centre)));
  Callback callback(*this, mask, triggers, &bt_->queryObject, out);
  bt_->world.contactTest(&bt_->queryObject, callback);
  // A collider with several contact points was added several times. Sorting puts these entries
  // side by side, as unique needs.
  std::sort(out.begin(), out.end(), [](const ColliderRecord* x, const ColliderRecord* y) { return x->serial < y->serial; });
  out.erase(std::unique(out.begin(), out.end()), out.end());
}

std::vector<Collider*> PhysicsWorldImpl::OverlapSphere(Vector3 centre, float radius, std::uint32_t mask,
                                                       QueryTriggers triggers) {
  if (!(radius >= 0.0f) || !std::isfinite(radius)) {
    throw Orvane::ArgumentOutOfRangeException("radius", "The radius must be finite and not negative.");
  }
  if (!Finite(centre)) throw Orvane::ArgumentException("The centre must be finite.", "centre");
  // Picks up colliders and bodies registered since the last step. Transforms moved by code are not
  // synced here, so objects already built are found where Bullet last had them.
  if (changed_) TakeInChanges(false);
  CollectOverlaps(centre, radius, mask, triggers, overlaps_);
  std::vector<Collider*> result;
  result.reserve(overlaps_.size());
  for (ColliderRecord* record : overlaps_) result.push_back(record->collider);
  return result;
}

// Sweeps the query sphere through Bullet and keeps the nearest accepted hit. The overlaps at the
// start are collected first, into overlaps_, and serve as the list of colliders to pass over.
std::optional<SphereCastHit> PhysicsWorldImpl::SphereCast(Vector3 origin, float radius, Vector3 direction,
                                                          float maxDistance, std::uint32_t mask,
                                                          QueryTriggers triggers) {
  if (!(radius >= 0.0f) || !std::isfinite(radius)) {
    throw Orvane::ArgumentOutOfRangeException("radius", "The radius must be finite and not negative.");
  }
  if (!Finite(origin)) throw Orvane::ArgumentException("The origin must be finite.", "origin");
  const Vector3 unit = direction.Normalized();
  if (!Finite(direction) || unit == Vector3::Zero()) {
    throw Orvane::ArgumentException("The direction must be finite and not zero.", "direction");
  }
  // The negated test refuses NaN but lets infinity through, which is the default distance.
  if (!(maxDistance >= 0.0f)) {
    throw Orvane::ArgumentOutOfRangeException("maxDistance", "The distance must not be negative.");
  }
  if (changed_) TakeInChanges(false);
  // What the sphere overlaps where it starts is passed over: the sweep would
  // report it at distance 0.
  CollectOverlaps(origin, radius, mask, triggers, overlaps_);
  // The end point of the sweep must be finite, so an infinite distance becomes 100000.
  const float length = std::min(maxDistance, MAX_QUERY_DISTANCE);
  // With no way to go there is nothing to hit, as starting overlaps do not count.
  if (length <= 0.0f) return std::nullopt;

  struct Callback : btCollisionWorld::ConvexResultCallback {
    const PhysicsWorldImpl& world;
    std::uint32_t mask;
    QueryTriggers triggers;
    const std::vector<ColliderRecord*>& skip;
    ColliderRecord* best = nullptr;
    btVector3 point;
    btVector3 normal;
    Callback(const PhysicsWorldImpl& w, std::uint32_t m, QueryTriggers t, const std::vector<ColliderRecord*>& s)
        : world(w), mask(m), triggers(t), skip(s) {}
    bool Skipped(const ColliderRecord* record) const {
      return std::binary_search(skip.begin(), skip.end(), record, [](const ColliderRecord* x, const ColliderRecord* y) {
        return x->serial < y->serial;
      });
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
      const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (!Accepts(object, mask, triggers, nullptr)) return false;
      // An object of one collider that the sphere starts in is not swept
      // at all (the sweep would start in penetration, its dearest case).
      const auto* single = world.ColliderOf(object, -1);
      // A compound body is let through here even if one of its colliders is in the skip list, as
      // another may still be hit; addSingleResult then decides for each collider.
      return single == nullptr || !Skipped(single);
    }
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool normalInWorldSpace) override {
      const int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
      ColliderRecord* record = world.ColliderOf(result.m_hitCollisionObject, child);
      // Returning the current closest fraction leaves the range of the sweep as it is, so an
      // ignored hit does not hide one behind it.
      if (record == nullptr || (record->trigger && triggers == QueryTriggers::Ignore)) return m_closestHitFraction;
      if (Skipped(record)) return m_closestHitFraction;
      // Only a strictly nearer hit replaces the best one; at equal distance the first reported
      // stays.
      if (result.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
      m_closestHitFraction = result.m_hitFraction;
      best = record;
      // Despite the member's name, the library gives this point in world space, so unlike the
      // normal it needs no conversion.
      point = result.m_hitPointLocal;
      normal = normalInWorldSpace
                   ? result.m_hitNormalLocal
                   : result.m_hitCollisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
      return m_closestHitFraction;
    }
  };
  bt_->querySphere.setUnscaledRadius(std::max(radius, MIN_QUERY_RADIUS));
  const btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  const btTransform to(btQuaternion::getIdentity(), ToBt(origin + unit * length));
  Callback callback(*this, mask, triggers, overlaps_);
  bt_->world.convexSweepTest(&bt_->querySphere, from, to, callback);
  if (callback.best == nullptr) return std::nullopt;
  SphereCastHit hit;
  hit.collider = callback.best->collider;
  hit.rigidbody = callback.best->owner != nullptr ? callback.best->owner->body : nullptr;
  hit.point = FromBt(callback.point);
  hit.normal = FromBt(callback.normal).Normalized();
  // The fraction runs from 0 to 1 over the swept length: 0.25 of a length of 10 is a distance of
  // 2.5.
  hit.distance = callback.m_closestHitFraction * length;
  return hit;
}

}  // namespace Engine
