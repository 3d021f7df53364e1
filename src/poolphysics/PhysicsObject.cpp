/*
 * Tests a pair of objects for collision by asking this one's TryCheckColliding first and, if that
 * returns false, handing the query to the other object with roles swapped.
 */
#include "poolphysics/PhysicsObject.h"

using FixedMath::Fix64;
using FixedMath::Fix64Vec3;

void PhysicsObject::SetColliIndex(int _newIndex) { m_ColliIndex = _newIndex; }

bool PhysicsObject::IsCollidedWith(IPhysicsObject* vice, bool inversable) {
  if (vice == nullptr) return false;
  Fix64 timeFactor = Fix64::One;
  Fix64Vec3 normal = Fix64Vec3::Ones;
  bool result = false;
  if (TryCheckColliding(vice, timeFactor, normal, result)) return result;
  // Passing false stops the two objects bouncing the query back forever.
  if (inversable) return vice->IsCollidedWith(this, false);
  return false;
}

bool PhysicsObject::IsCollidedWith(IPhysicsObject* vice, Fix64& timeFactor, Fix64Vec3& normal, bool inversable) {
  if (vice == nullptr || vice == static_cast<IPhysicsObject*>(this)) return false;
  bool result = false;
  if (TryCheckColliding(vice, timeFactor, normal, result)) return result;
  if (!inversable) return false;
  result = vice->IsCollidedWith(this, timeFactor, normal, false);
  // The swapped call worked from vice's side, so the normal is flipped, even when result is false.
  normal = -normal;
  return result;
}
