#pragma once
// IPhysicsObject: every item of the pool engine (balls, cushions, pockets).
//
// The engine places an item by its box, asks whether it is a trigger, sorts
// and names it by its collision index (a ball's is its ball id), and asks the
// pair test for the time and normal of a contact within the current step.
// Items are reached by plain pointers: the engine never owns them.
//
// The kinds: a ball, a cushion and a pocket answer AsBall, AsCushion and
// AsPocket with themselves (their interfaces do, once for every body of the
// kind), every other item with null. The engine and the table rules tell the
// kinds apart this way in every step: a virtual call, where a run-time cast
// across the virtual bases would search the type tree. ItemAs<T> reaches a
// kind by its interface type and falls back to the run-time cast for any
// other type.

#include <type_traits>

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/IBoundedItem.h"
#include "poolphysics/ITriggerOrNot.h"

namespace Orvane::PoolPhysics {
class IBall;
class ICushion;
class IPocket;
}  // namespace Orvane::PoolPhysics

class IPhysicsObject : public virtual FixedPhysics::IBoundedItem, public virtual Orvane::PoolPhysics::ITriggerOrNot {
 public:
  virtual int ColliIndex() const = 0;
  virtual void SetColliIndex(int _newIndex) = 0;
  // True for an item that the engine never moves (cushions and pockets).
  virtual bool IsKinematic() const = 0;

  // Whether the two items touch within the step, without time or normal.
  virtual bool IsCollidedWith(IPhysicsObject* vice, bool inversable) = 0;
  // Whether the two items touch within the step earlier than timeFactor (a
  // fraction of the step); on a contact, timeFactor holds its time and
  // normal its normal. With inversable set, a pair this item cannot decide
  // is handed to the other item, and the normal it reports is negated.
  virtual bool IsCollidedWith(IPhysicsObject* vice, FixedMath::Fix64& timeFactor, FixedMath::Fix64Vec3& normal,
                              bool inversable) = 0;

  // The item as a ball, a cushion or a pocket; null when it is not one.
  virtual Orvane::PoolPhysics::IBall* AsBall() { return nullptr; }
  virtual const Orvane::PoolPhysics::IBall* AsBall() const { return nullptr; }
  virtual Orvane::PoolPhysics::ICushion* AsCushion() { return nullptr; }
  virtual const Orvane::PoolPhysics::ICushion* AsCushion() const { return nullptr; }
  virtual Orvane::PoolPhysics::IPocket* AsPocket() { return nullptr; }
  virtual const Orvane::PoolPhysics::IPocket* AsPocket() const { return nullptr; }

 protected:
  IPhysicsObject() = default;
  IPhysicsObject(const IPhysicsObject&) = default;
  IPhysicsObject& operator=(const IPhysicsObject&) = default;
};

namespace Orvane::PoolPhysics {

// The item as a T (null for a null item or one that is no T): the kind
// accessors for the three kind interfaces, the run-time cast otherwise.
template <class T>
T* ItemAs(IPhysicsObject* item) {
  if (item == nullptr) return nullptr;
  if constexpr (std::is_same_v<T, IBall>) {
    return item->AsBall();
  } else if constexpr (std::is_same_v<T, ICushion>) {
    return item->AsCushion();
  } else if constexpr (std::is_same_v<T, IPocket>) {
    return item->AsPocket();
  } else {
    return dynamic_cast<T*>(item);
  }
}

// The same for a const item: the accessors do not change the item.
template <class T>
const T* ItemAs(const IPhysicsObject* item) {
  return ItemAs<T>(const_cast<IPhysicsObject*>(item));
}

}  // namespace Orvane::PoolPhysics
