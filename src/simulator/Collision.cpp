/*
 * Fills and resets the pooled contact record. Releasing a record runs the handler set in the
 * constructor, and the overloads of SetCollision all end in the one that takes four values.
 */
#include "simulator/Collision.h"

namespace Orvane::PoolPhysics {

Collision::Collision() {
  // The handler captures nothing and works on the record passed to it.
  OnRelease.Add(this, [](Collision& c) {
    c.m_object1 = nullptr;
    c.m_object2 = nullptr;
    c.m_isUsed = false;
  });
}

void Collision::SetCollision(IPhysicsObject* item1, IPhysicsObject* item2, Fix64 time,
                             const Fix64Vec3& value) {
  m_object1 = item1;
  m_object2 = item2;
  m_timeFactor = time;
  m_normal = value;
}

void Collision::SetCollision(const Collision& another) {
  SetCollision(another.m_object1, another.m_object2, another.m_timeFactor, another.m_normal);
}

void Collision::SetCollision(IPhysicsObject* item1, IPhysicsObject* item2, Fix64 time,
                             const Fix64Vec3& value, bool used) {
  SetCollision(item1, item2, time, value);
  m_isUsed = used;
}

// A null body gives null as well.
PhysicsObject* Collision::object1() const { return dynamic_cast<PhysicsObject*>(m_object1); }

PhysicsObject* Collision::object2() const { return dynamic_cast<PhysicsObject*>(m_object2); }

}  // namespace Orvane::PoolPhysics
