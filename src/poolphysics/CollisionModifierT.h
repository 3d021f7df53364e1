#pragma once
// CollisionModifierT<Tmain, Tvice>: a collision modifier that sees only the
// contacts whose main item is a Tmain and whose vice item is a Tvice, in
// this order (a pair with the kinds exchanged reaches neither hook). Its
// typed hooks do not see the time factor; a change they make to the normal
// reaches the later stages of the same contact.

#include "fixedmath/Fix64.h"
#include "fixedmath/Fix64Vec3.h"
#include "poolphysics/CollisionModifier.h"
#include "poolphysics/IPhysicsObject.h"

namespace Orvane::PoolPhysics {

template <class Tmain, class Tvice>
class CollisionModifierT : public CollisionModifier {
 public:
  void OnCollidingModifier(IPhysicsObject* main, IPhysicsObject* vice, Fix64& timeFactor,
                           Fix64Vec3& normal) final {
    Tmain* typedMain = ItemAs<Tmain>(main);
    if (typedMain == nullptr) return;
    Tvice* typedVice = ItemAs<Tvice>(vice);
    if (typedVice == nullptr) return;
    OnCollidingModifier(typedMain, typedVice, normal);
  }
  void WaitForCollidingModifier(IPhysicsObject* main, IPhysicsObject* vice, Fix64& timeFactor,
                                Fix64Vec3& normal) final {
    Tmain* typedMain = ItemAs<Tmain>(main);
    if (typedMain == nullptr) return;
    Tvice* typedVice = ItemAs<Tvice>(vice);
    if (typedVice == nullptr) return;
    WaitForCollidingModifier(typedMain, typedVice, normal);
  }

  virtual void OnCollidingModifier(Tmain* main, Tvice* vice, Fix64Vec3& normal) = 0;
  virtual void WaitForCollidingModifier(Tmain* main, Tvice* vice, Fix64Vec3& normal) = 0;

 protected:
  CollisionModifierT() = default;
};

}  // namespace Orvane::PoolPhysics
