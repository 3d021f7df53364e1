#pragma once
// Collision: the table simulator's recyclable contact record. It carries one
// contact (the moving body, the other body, the contact time as a fraction of
// the step, the normal) to a collision response outside the engine's own
// solve loop, for instance the simulator's warm-up, which passes made-up
// contacts through each response once (CollisionResponses::
// CollisionSolverAdapter).
//
// Take records with Collision::GetNew() and give them back with Release();
// releasing clears both bodies and the used flag (the normal and the time
// factor stay, as for every recycled record the next owner sets them).
//
// Main thread only.

#include <string>
#include <string_view>

#include "collections/RecyclableClass.h"
#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/IPhysicsObject.h"
#include "poolphysics/PhysicsObject.h"

namespace Orvane::PoolPhysics {

class Collision final : public VornTool::Collections::RecyclableClass<Collision> {
 public:
  using Fix64 = FixedMath::Fix64;
  using Fix64Vec3 = FixedMath::Fix64Vec3;

  // The record's type as the system names it (a record nested in the table
  // simulator); its text form.
  static constexpr std::string_view FULL_TYPE_NAME = "Orvane.PoolPhysics.PhysicsSimulator+Collision";

  Collision();

  // The four values; the used flag stays as it is.
  void SetCollision(IPhysicsObject* item1, IPhysicsObject* item2, Fix64 timeFactor, const Fix64Vec3& normal);
  // The four values of another record (its used flag is not copied).
  void SetCollision(const Collision& another);
  // The four values and the used flag.
  void SetCollision(IPhysicsObject* item1, IPhysicsObject* item2, Fix64 timeFactor, const Fix64Vec3& normal,
                    bool isUsed);
  void EnableCollision(bool enable) { m_isUsed = enable; }
  void DisableCollision() { m_isUsed = false; }

  bool IsUsed() const { return m_isUsed; }
  Fix64 t() const { return m_timeFactor; }
  Fix64 TimeFactor() const { return m_timeFactor; }
  Fix64Vec3 Normal() const { return m_normal; }
  Fix64Vec3 normal() const { return m_normal; }
  // The moving body (main) and the other body (vice).
  IPhysicsObject* Object1() const { return m_object1; }
  void SetObject1(IPhysicsObject* value) { m_object1 = value; }
  IPhysicsObject* Object2() const { return m_object2; }
  void SetObject2(IPhysicsObject* value) { m_object2 = value; }
  // The same bodies as table bodies, or null when they are not.
  PhysicsObject* object1() const;
  PhysicsObject* object2() const;

  // The type's full name.
  std::string ToString() const { return std::string(FULL_TYPE_NAME); }

 private:
  bool m_isUsed = false;
  IPhysicsObject* m_object1 = nullptr;
  IPhysicsObject* m_object2 = nullptr;
  Fix64Vec3 m_normal;
  Fix64 m_timeFactor;
};

}  // namespace Orvane::PoolPhysics
