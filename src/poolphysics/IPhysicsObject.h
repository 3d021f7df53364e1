#pragma once
// IPhysicsObject: every item of the pool engine (balls, cushions, pockets).
//
// The engine places an item by its box, asks whether it is a trigger, sorts
// and names it by its collision index (a ball's is its ball id), and asks the
// pair test for the time and normal of a contact within the current step.
// Items are reached by plain pointers: the engine never owns them.

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/IBoundedItem.h"
#include "poolphysics/ITriggerOrNot.h"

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

 protected:
  IPhysicsObject() = default;
  IPhysicsObject(const IPhysicsObject&) = default;
  IPhysicsObject& operator=(const IPhysicsObject&) = default;
};
