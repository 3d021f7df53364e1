#pragma once
// PhysicsObject: the scene component at the base of every table body (ball,
// cushion, pocket): collision index, position before the current step's
// move, bounds, trigger flag and the two-sided pair test.
//
// Each body decides the pairs it knows how to test in TryCheckColliding and
// leaves the others to the other body: a ball decides ball pairs and leaves
// cushions and pockets to decide, and the normal that the other side reports
// is negated, so that the caller always sees the normal from its own side.

#include "engine/Component.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "fixedmath/Region3/IFixAABB3.h"
#include "poolphysics/IPhysicsObject.h"

class PhysicsObject : public Engine::Component, public virtual IPhysicsObject {
 public:
  ~PhysicsObject() override = default;

  // ---- IPhysicsObject --------------------------------------------------------
  int ColliIndex() const override = 0;
  // Stores the base collision index (m_ColliIndex).
  void SetColliIndex(int _newIndex) override;
  bool IsKinematic() const override = 0;
  // The pair test with a working time factor of 1 and normal (1, 1, 1). A
  // null vice never touches.
  bool IsCollidedWith(IPhysicsObject* vice, bool inversable) override;
  // False for this body itself or a null vice. Otherwise this body's own
  // test when it decides; else, with inversable, the other body's test
  // (asked with inversable false) with the normal negated afterwards,
  // whatever it answered; else false.
  bool IsCollidedWith(IPhysicsObject* vice, FixedMath::Fix64& timeFactor, FixedMath::Fix64Vec3& normal,
                      bool inversable) override;
  const FixedMath::Region3::IFixAABB3* Bound() const final { return GetBound(); }
  // False for every table body.
  bool IsTrigger() const override { return false; }

  // ---- the body's own operations ---------------------------------------------
  virtual FixedMath::Fix64Vec3 Position() const = 0;
  virtual void SetPosition(const FixedMath::Fix64Vec3& value) = 0;
  virtual FixedMath::Fix64Vec3 PrevPosition() const { return prevPosition_; }
  virtual void SetPrevPosition(const FixedMath::Fix64Vec3& value) { prevPosition_ = value; }
  virtual void SetIsKinematic(bool value) = 0;
  virtual const FixedMath::Region3::IFixAABB3* GetBound() const = 0;
  // This body's half of the pair test: true when it can decide the pair,
  // with result telling whether the two touch within the step (timeFactor
  // then lowered to the contact time; the body may also set normal); false
  // when the other body must decide.
  virtual bool TryCheckColliding(IPhysicsObject* vice, FixedMath::Fix64& timeFactor, FixedMath::Fix64Vec3& normal,
                                 bool& result) = 0;

 protected:
  PhysicsObject() = default;

  // The collision index written by SetColliIndex; -1 until then.
  int m_ColliIndex = -1;

 private:
  FixedMath::Fix64Vec3 prevPosition_;
};
