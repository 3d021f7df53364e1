#pragma once
// FixCollider: a collider of the fixed-point rigid-body layer, with a
// two-sided collision test and a two-sided solve. Every collider holds a
// dense id in one numbering shared by all colliders (the registry kind of the
// FixCollider class): it registers itself when made and leaves the
// numbering on Release or when destroyed, the later ones moving down by one.

#include <typeinfo>

#include "collections/IAutoSort.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "fixedmath/Region3/IFixAABB3.h"
#include "poolphysics/IBoundedItem.h"

namespace FixedPhysics {

class FixRigidbody;

class FixCollider : public IBoundedItem, public VornTool::Collections::IAutoSort<const std::type_info*> {
 public:
  FixCollider(const FixCollider&) = delete;
  FixCollider& operator=(const FixCollider&) = delete;
  ~FixCollider() override;

  // The kind key of every collider: the FixCollider class itself.
  static const std::type_info* KindKey() { return &typeid(FixCollider); }

  int32_t SortedId() const override { return sortedId_; }
  const std::type_info* AsType() const override { return KindKey(); }
  void SetSortedId(int32_t newId) override { sortedId_ = newId; }

  // Leaves the numbering of the colliders.
  virtual void Release();

  FixRigidbody* AttachedRegidbody() const { return attachedRegidbody; }
  // Detaches from the present body, then attaches to the new one (if any).
  void SetAttachedRegidbody(FixRigidbody* value);

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool value) { enabled_ = value; }
  bool IsTrigger() const { return isTrigger_; }
  void SetIsTrigger(bool value) { isTrigger_ = value; }

  // False for null or for two colliders of one body (two colliders without a
  // body count as one body). Otherwise this side's test when it decides;
  // else, with inversable, the other side's (asked with inversable false)
  // with the normal negated afterwards; else false.
  bool IsCollidedWith(FixCollider* vice, FixedMath::Fix64& timeFactor, FixedMath::Fix64Vec3& normal, bool inversable);
  // This side solves when it can; else the other side is asked with a
  // negated copy of the normal, and when it solves, the normal becomes the
  // negation of the copy as it left it.
  void SolveCollision(FixCollider* vice, FixedMath::Fix64 timeFactor, FixedMath::Fix64Vec3& normal);

  virtual bool TryCheckColliding(FixCollider* vice, FixedMath::Fix64& timeFactor, FixedMath::Fix64Vec3& normal,
                                 bool& result) = 0;
  virtual bool TrySolveCollision(FixCollider* vice, FixedMath::Fix64 timeFactor, FixedMath::Fix64Vec3& normal) = 0;

 protected:
  // Registers the collider, which gives it its id.
  FixCollider();

 private:
  friend class FixRigidbody;

  FixRigidbody* attachedRegidbody = nullptr;
  int32_t sortedId_ = -1;
  bool enabled_ = true;
  bool isTrigger_ = false;
};

}  // namespace FixedPhysics
