#pragma once
// Collider: a shape of the rigid-body world on a scene object. On an object
// with a rigid body, or below one with no body of its own in between, it is
// part of that body's shape; otherwise it is static. A trigger collider is a
// volume that reports overlaps instead of pushing (see PhysicsReceiver).
// Sizes are in the object's local units and follow its scale. The solid
// colliders of a body collide by the layer of the body's object and take
// the material of the first of them; a static or trigger collider goes by
// its own object's layer and material.
//
// Disabling the component or deactivating its object takes the collider out
// of the world (overlapping trigger volumes hear it leave); enabling it puts
// it back where its transform is.

#include <cstdint>

#include "engine/Component.h"
#include "engine/Vector3.h"
#include "engine/physics/PhysicsMaterial.h"

class btCollisionShape;

namespace Engine {

class Rigidbody;

class Collider : public Component {
 public:
  ~Collider() override;

  bool IsTrigger() const { return trigger_; }
  void SetTrigger(bool trigger);
  const PhysicsMaterial& Material() const { return material_; }
  void SetMaterial(const PhysicsMaterial& material);
  // The shape's centre in the object's local frame.
  Vector3 Center() const { return center_; }
  void SetCenter(Vector3 center);

  // The body whose shape this collider is part of (or, for a trigger, which
  // carries it along); null for a static collider or outside the world.
  Rigidbody* AttachedRigidbody() const;

 protected:
  Collider();
  void OnEnable() override;
  void OnDisable() override;
  // Marks the shape for a rebuild before the next step (a size changed).
  void ShapeChanged();

  // A new shape for the object's scale (absolute values, per axis).
  virtual btCollisionShape* CreateShape(Vector3 scale) const = 0;
  // The radius of the swept sphere of continuous collision, 0 when the
  // shape is not a sphere.
  virtual float SweptRadius(Vector3 scale) const { return 0.0f; }

 private:
  friend class PhysicsWorldImpl;

  std::uint64_t serial_;  // creation order: the order of events and query results
  PhysicsMaterial material_;
  Vector3 center_;
  bool trigger_ = false;
  bool dirty_ = false;
  void* record_ = nullptr;  // the world's record while in the world
};

}  // namespace Engine
